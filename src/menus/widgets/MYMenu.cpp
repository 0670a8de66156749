/*
 * Follows one finger at a time through a hold and calls m_fnTouch again and again while it lasts.
 * onTouchBegan starts a one-shot timer, and checkIsTouching then renews it with the shorter delay
 * until unSelect clears m_bTouching. Lifting, cancelling and leaving the scene all reach
 * forgetHold, which readies the menu for the next finger.
 */
#include "menus/widgets/MYMenu.h"

using namespace engine;

namespace {

constexpr float kFirstRepeatSeconds = 0.5f;
constexpr float kRepeatSeconds = 0.03f;

} // namespace

MYMenu* MYMenu::create(const std::vector<MenuItem*>& items) {
    return createWith(&MYMenu::initWithArray, items);
}

bool MYMenu::initWithArray(const std::vector<MenuItem*>& items) {
    return initWithItems(items, TouchMode::Share);
}

// The finger stays on record, so m_fnTouchEnd is still called when it lifts.
void MYMenu::unSelect() {
    m_bTouching = false;
    unschedule(&MYMenu::checkIsTouching);
}

bool MYMenu::onTouchBegan(const Touch& touch) {
    if (!Menu::onTouchBegan(touch))
        return false;
    // A second finger is passed to the base menu but does not restart the timer.
    if (m_nHoldingFinger != kNoFinger)
        return true;
    m_nHoldingFinger = touch.id;
    m_bTouching = true;
    if (m_fnTouch)
        scheduleOnce(&MYMenu::checkIsTouching, kFirstRepeatSeconds);
    return true;
}

void MYMenu::onTouchEnded(const Touch& touch) {
    if (touch.id != m_nHoldingFinger)
        return Menu::onTouchEnded(touch);
    // A hold that has begun to repeat lifts on its item wherever the finger is.
    const bool repeating = m_bRepeating;
    // This clears m_bRepeating, so the flag is put back while the base menu handles the lift and
    // getItemForTouch still ignores the finger's place.
    endHold(touch);
    m_bRepeating = repeating;
    Menu::onTouchEnded(touch);
    m_bRepeating = false;
}

void MYMenu::onTouchCancelled(const Touch& touch) {
    endHold(touch);
    Menu::onTouchCancelled(touch);
}

// A menu outside the scene does not hear its finger lift.
void MYMenu::onExit() {
    forgetHold();
    Menu::onExit();
}

// Once the repeats have begun the finger may go anywhere.
MenuItem* MYMenu::getItemForTouch(Vec2 world) {
    if (!m_bRepeating)
        return Menu::getItemForTouch(world);
    for (const auto& child : getChildren()) {
        auto* item = dynamic_cast<MenuItem*>(child.get());
        if (item && item->isVisible() && item->isEnabled())
            return item;
    }
    return nullptr;
}

void MYMenu::checkIsTouching() {
    if (!m_fnTouch || !m_bTouching)
        return;
    // Scheduled before the callback, so that a callback that calls unSelect cancels this next
    // repeat too.
    scheduleOnce(&MYMenu::checkIsTouching, kRepeatSeconds);
    m_fnTouch(this);
    m_bRepeating = true;
}

void MYMenu::endHold(const Touch& touch) {
    if (touch.id != m_nHoldingFinger)
        return;
    if (m_fnTouchEnd)
        m_fnTouchEnd(this);
    forgetHold();
}

void MYMenu::forgetHold() {
    m_nHoldingFinger = kNoFinger;
    m_bRepeating = false;
    unSelect();
}
