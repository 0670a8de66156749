#pragma once

#include "engine/Menu.h"

// A menu that lets its touches through to the nodes below and repeats a callback while an item is held.
class MYMenu : public engine::Menu {
public:
    using Callback = std::function<void(MYMenu*)>;

    static MYMenu* create(const std::vector<engine::MenuItem*>& items);
    static MYMenu* createWithItem(engine::MenuItem* item) { return create({item}); }

    bool init() override { return initWithArray({}); }
    bool initWithArray(const std::vector<engine::MenuItem*>& items);

    // Called half a second into a hold, and then in quick succession.
    void settouchCallback(Callback callback) { m_fnTouch = std::move(callback); }
    // Called when a touch ends or is cancelled.
    void settouchCallback_End(Callback callback) { m_fnTouchEnd = std::move(callback); }
    // Stops the repeats of the current hold.
    void unSelect();

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onTouchCancelled(const engine::Touch& touch) override;
    void onExit() override;

protected:
    engine::MenuItem* getItemForTouch(engine::Vec2 world) override;

private:
    void checkIsTouching();
    void endHold(const engine::Touch& touch);
    void forgetHold();

    Callback m_fnTouch;
    Callback m_fnTouchEnd;
    int m_nHoldingFinger = engine::kNoFinger; // other fingers neither restart nor end the hold
    bool m_bTouching = false;
    bool m_bRepeating = false;
};
