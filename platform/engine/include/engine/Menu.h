#pragma once

#include "engine/Layer.h"

namespace engine {

// A button of a Menu: one node for each look, anchored at its centre and as large as its normal look. Its colour and
// opacity cascade to its children.
class MenuItem : public Node {
public:
    using Callback = std::function<void(MenuItem*)>;

    // Without a selected look the normal one stays while pressed. Without a callback the item still takes touches.
    static MenuItem* create(Node* normal, Node* selected = nullptr, Callback callback = {});

    Node* getNormalImage() const { return m_pNormal; }
    Node* getSelectedImage() const { return m_pSelected; }
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);

    void setCallback(Callback callback) { m_fnCallback = std::move(callback); }
    bool hasCallback() const { return static_cast<bool>(m_fnCallback); }
    // A disabled item lets touches pass.
    void setEnabled(bool enabled) { m_bEnabled = enabled; }
    bool isEnabled() const { return m_bEnabled; }

    void setSelected(bool selected);
    // Runs the callback, when enabled.
    void activate();

private:
    void replaceImage(RefPtr<Node>& slot, Node* image);

    RefPtr<Node> m_pNormal;
    RefPtr<Node> m_pSelected;
    Callback m_fnCallback;
    bool m_bEnabled = true;
    bool m_bSelected = false;
};

// Holds menu items around its position, which starts at the window's centre. It follows one finger at a time, and
// activates the item under it when it lifts. Its colour and opacity cascade.
class Menu : public Layer {
public:
    static Menu* create(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item) { return create({item}); }

    void setEnabled(bool enabled) { m_bEnabled = enabled; }
    bool isEnabled() const { return m_bEnabled; }
    // Centred on the menu's position; the first item goes left, or on top.
    void alignItemsHorizontally(float padding);
    void alignItemsVertically(float padding);

    bool onTouchBegan(const Touch& touch) override;
    void onTouchMoved(const Touch& touch) override;
    void onTouchEnded(const Touch& touch) override;
    void onTouchCancelled(const Touch& touch) override;
    void onExit() override;
    Node* hitTest(Vec2 world) override;

protected:
    // Adds the items at z-orders 0, 1, 2... and starts listening.
    bool initWithItems(const std::vector<MenuItem*>& items, TouchMode mode);
    // The first visible, enabled item at the point.
    virtual MenuItem* getItemForTouch(Vec2 world);

private:
    void select(MenuItem* item);
    void stopTracking();

    RefPtr<MenuItem> m_pSelectedItem;
    bool m_bEnabled = true;
    int m_nFinger = kNoFinger;
};

} // namespace engine
