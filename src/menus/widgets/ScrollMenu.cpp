/*
 * Filters the touches of a menu in two places: the start must lie in the band, and the lift must
 * be near the start. A press that fails the second test reaches the base menu as a cancelled
 * touch.
 */
#include "menus/widgets/ScrollMenu.h"

using namespace engine;

namespace {

constexpr float kShopTouchMaxY = 1020;
// How far a finger may wander, on each axis, and still press.
constexpr float kTapSlack = 30;

} // namespace

ScrollMenu* ScrollMenu::create(const std::vector<MenuItem*>& items) {
    return createWith(&ScrollMenu::initWithArray, items);
}

ScrollMenu* ScrollMenu::createwithShop(const std::vector<MenuItem*>& items) {
    ScrollMenu* menu = create(items);
    if (menu)
        menu->m_fTouchMaxY = kShopTouchMaxY;
    return menu;
}

bool ScrollMenu::initWithArray(const std::vector<MenuItem*>& items) {
    return initWithItems(items, TouchMode::Share);
}

bool ScrollMenu::onTouchBegan(const Touch& touch) {
    return isInBand(touch.startLocation) && Menu::onTouchBegan(touch);
}

// The axes are judged apart: 30 across and 30 up still presses, 31 on either one cancels.
void ScrollMenu::onTouchEnded(const Touch& touch) {
    const Vec2 moved = touch.location - touch.startLocation;
    if (std::abs(moved.x) <= kTapSlack && std::abs(moved.y) <= kTapSlack)
        Menu::onTouchEnded(touch);
    else
        Menu::onTouchCancelled(touch);
}

// Keeps items that have scrolled out of the band from being found.
Node* ScrollMenu::hitTest(Vec2 world) {
    return isInBand(world) ? Menu::hitTest(world) : nullptr;
}
