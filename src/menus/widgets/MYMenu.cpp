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

void MYMenu::unSelect() {
    m_bTouching = false;
    unschedule(&MYMenu::checkIsTouching);
}

bool MYMenu::onTouchBegan(const Touch& touch) {
    if (!Menu::onTouchBegan(touch))
        return false;
    m_bTouching = true;
    if (m_fnTouch)
        scheduleOnce(&MYMenu::checkIsTouching, kFirstRepeatSeconds);
    return true;
}

void MYMenu::onTouchEnded(const Touch& touch) {
    endHold();
    Menu::onTouchEnded(touch);
}

void MYMenu::onTouchCancelled(const Touch& touch) {
    endHold();
    Menu::onTouchCancelled(touch);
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
    scheduleOnce(&MYMenu::checkIsTouching, kRepeatSeconds);
    m_fnTouch(this);
    m_bRepeating = true;
}

void MYMenu::endHold() {
    if (m_fnTouchEnd)
        m_fnTouchEnd(this);
    m_bRepeating = false;
    unSelect();
}
