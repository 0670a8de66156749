/*
 * Lets one finger at a time choose among items. A touch that begins on an item is claimed through
 * m_nFinger, moves shift the selection to whatever item lies under the finger, and the lift
 * activates the one it ends on. The item shows its selected image meanwhile and holds the
 * callback. Selection and finger are cleared together by stopTracking, on a lift, a cancel or the
 * menu's exit.
 */
#include "engine/Menu.h"

#include "engine/Director.h"

namespace engine {
namespace {

// Lines the nodes up along a unit direction, centred on their parent's origin.
void alignAlong(const RefVector<Node>& nodes, Vec2 direction, float padding) {
    const auto extent = [direction](const Node* node) {
        const Rect box = node->getBoundingBox();
        return direction.x != 0 ? box.width : box.height;
    };
    // One padding less than there are nodes. Two nodes of 40 with a padding of 10 make 90, so they
    // start at -45 and are centred at -25 and 25.
    float total = -padding;
    for (const Node* node : nodes)
        total += extent(node) + padding;

    float start = -total / 2;
    for (Node* node : nodes) {
        node->setPosition(direction * (start + extent(node) / 2));
        start += extent(node) + padding;
    }
}

} // namespace

MenuItem* MenuItem::create(Node* normal, Node* selected, Callback callback) {
    auto* item = autoreleased(new MenuItem);
    item->setAnchorPoint(kAnchorCentre);
    item->setCascadeColorEnabled(true);
    item->setCascadeOpacityEnabled(true);
    item->setNormalImage(normal);
    item->setSelectedImage(selected);
    item->setCallback(std::move(callback));
    return item;
}

void MenuItem::setNormalImage(Node* image) {
    replaceImage(m_pNormal, image);
    // The normal image alone sets the size of the item, and with it the area that can be touched.
    setContentSize(image ? image->getContentSize() : Size{});
}

void MenuItem::setSelectedImage(Node* image) {
    replaceImage(m_pSelected, image);
}

void MenuItem::replaceImage(RefPtr<Node>& slot, Node* image) {
    if (image == slot)
        return;
    removeChild(slot);
    slot = image;
    if (image) {
        image->setAnchorPoint(kAnchorBottomLeft);
        // Below whatever decorates the item, even when the image comes later.
        addChild(image, -1);
    }
    // A new image has to be shown or hidden to match the current state.
    setSelected(m_bSelected);
}

void MenuItem::setSelected(bool selected) {
    m_bSelected = selected;
    // Without a selected image the normal one stays in view.
    if (m_pNormal)
        m_pNormal->setVisible(!selected || !m_pSelected);
    if (m_pSelected)
        m_pSelected->setVisible(selected);
}

void MenuItem::activate() {
    if (!m_bEnabled || !m_fnCallback)
        return;
    // The callback may replace itself or drop the item.
    const RefPtr<MenuItem> self = this;
    const Callback callback = m_fnCallback;
    callback(this);
}

Menu* Menu::create(const std::vector<MenuItem*>& items) {
    return createWith(&Menu::initWithItems, items, TouchMode::Swallow);
}

bool Menu::initWithItems(const std::vector<MenuItem*>& items, TouchMode mode) {
    setPosition(winSize().centre());
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    int z = 0;
    for (MenuItem* item : items)
        addChild(item, z++);
    enableTouch(mode, true);
    return true;
}

void Menu::alignItemsHorizontally(float padding) {
    alignAlong(getChildren(), {1, 0}, padding);
}

void Menu::alignItemsVertically(float padding) {
    // Points down, so the first item ends up on top.
    alignAlong(getChildren(), {0, -1}, padding);
}

MenuItem* Menu::getItemForTouch(Vec2 world) {
    for (Node* child : getChildren()) {
        auto* item = dynamic_cast<MenuItem*>(child);
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(world))
            return item;
    }
    return nullptr;
}

Node* Menu::hitTest(Vec2 world) {
    // The gaps between items do not count as the menu, so touches there can reach what lies below.
    return m_bEnabled ? getItemForTouch(world) : nullptr;
}

void Menu::select(MenuItem* item) {
    if (item == m_pSelectedItem)
        return;
    if (m_pSelectedItem)
        m_pSelectedItem->setSelected(false);
    m_pSelectedItem = item;
    if (item)
        item->setSelected(true);
}

// Must run whenever a press ends, or the item stays lit and m_nFinger keeps other fingers from
// pressing.
void Menu::stopTracking() {
    select(nullptr);
    m_nFinger = kNoFinger;
}

bool Menu::onTouchBegan(const Touch& touch) {
    MenuItem* item = m_bEnabled ? getItemForTouch(touch.location) : nullptr;
    // A second finger presses nothing, but is taken all the same: it must not slip through a dimmer.
    if (item && m_nFinger == kNoFinger) {
        m_nFinger = touch.id;
        select(item);
    }
    return item != nullptr;
}

void Menu::onTouchMoved(const Touch& touch) {
    // Sliding off the items clears the selection but not the claim, so sliding back on selects
    // again.
    if (touch.id == m_nFinger)
        select(getItemForTouch(touch.location));
}

void Menu::onTouchEnded(const Touch& touch) {
    if (touch.id != m_nFinger)
        return;
    // A host may report the lift somewhere the finger never moved to, off the window even.
    select(getItemForTouch(touch.location));
    // Kept here because stopTracking clears the selection. It goes first so that the callback
    // finds the menu at rest and ready for another press.
    const RefPtr<MenuItem> item = m_pSelectedItem;
    stopTracking();
    // The item may have left the scene, or a popup may cover the menu, since the press began.
    if (item && m_bEnabled && item->isRunning() && InputDispatcher::stillReaches(*this, touch.location))
        item->activate();
}

void Menu::onTouchCancelled(const Touch& touch) {
    if (touch.id == m_nFinger)
        stopTracking();
}

void Menu::onExit() {
    // A node that has left the scene is not told of the lift, so the press must end here.
    stopTracking();
    Layer::onExit();
}

} // namespace engine
