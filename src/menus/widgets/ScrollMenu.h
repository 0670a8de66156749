#pragma once

#include "engine/Menu.h"

// A menu for items inside a scrolling list. It shares its touches with the list, takes only those that start inside a
// horizontal band of the window, and drops a press whose finger has wandered, so that scrolling never presses a button.
class ScrollMenu : public engine::Menu {
public:
    static ScrollMenu* create(const std::vector<engine::MenuItem*>& items);
    static ScrollMenu* createWithItem(engine::MenuItem* item) { return create({item}); }
    // With the higher band of the shop's list.
    static ScrollMenu* createwithShop(const std::vector<engine::MenuItem*>& items);

    bool init() override { return initWithArray({}); }
    bool initWithArray(const std::vector<engine::MenuItem*>& items);

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    engine::Node* hitTest(engine::Vec2 world) override;

    // The band, in window coordinates; both ends belong to it.
    float m_fTouchMinY = 150;
    float m_fTouchMaxY = 710;

private:
    bool isInBand(engine::Vec2 world) const { return world.y >= m_fTouchMinY && world.y <= m_fTouchMaxY; }
};
