/*
 * Shows seven gift cards and pays at most one gift for a saved day. The shared control holds a
 * pair, the day last paid and the index of the card last paid. payIfDue moves that pair on and
 * pays, and setDailyEvent then draws the cards from it, so the payment has to come before the
 * drawing.
 */
#include "menus/dailyEventLayer.h"

#include "core/Parsing.h"
#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "ui/Ui.h"

#include <fmt/core.h>

using namespace engine;

namespace {

constexpr int kDayCount = 7;
constexpr int nTodayBonusRuby[kDayCount] = {500, 500, 500, 1000, 1000, 1000, 2500};

struct DayCard {
    const char* image;
    Vec2 position; // shares of the panel
};

constexpr DayCard kDayCards[kDayCount] = {
    {"playpass/day1.webp", {0.275f, 0.87f}}, {"playpass/day1.webp", {0.725f, 0.87f}},
    {"playpass/day1.webp", {0.275f, 0.67f}}, {"playpass/day3.webp", {0.725f, 0.67f}},
    {"playpass/day3.webp", {0.275f, 0.47f}}, {"playpass/day3.webp", {0.725f, 0.47f}},
    {"playpass/day7.webp", {0.5f, 0.27f}},
};

constexpr const char* kReceivedMark = "playpass/get.webp";
constexpr int kMarkZ = 1;
constexpr float kMarkSeconds = 0.3f;

// Moves one step along the track, however many days were missed. False when today has been paid already, or when
// the step could not be saved.
bool payIfDue() {
    // Both names refer straight into the control's record, so assigning to them changes it at
    // once. That is why a copy is taken before the first change.
    auto& [paidOn, index] = control().m_nTodayBonusCount;
    const int today = parse::toInt(control().m_pSaveDay);
    // An earlier day pays nothing either, so setting the date back brings no second gift.
    if (today <= paidOn)
        return false;

    const auto before = control().m_nTodayBonusCount;
    // A paid day of 0 means that no gift was paid so far, and the index then stays as it is. Later
    // payments step it from 0 up to 6 and back to 0.
    const bool paidBefore = std::exchange(paidOn, today) != 0;
    if (paidBefore)
        index = index < kDayCount - 1 ? index + 1 : 0;
    // The day is saved with the promise of its rubies: paid apart, an end between the two writes would pay it twice.
    if (index >= 0 && index < kDayCount) {
        // The callback carries the old pair, so that the record can be put back to where it stood
        // before this step. A token of 0 means there is nothing to pay out.
        const int token = control().oweReward(eOwed_Ruby, nTodayBonusRuby[index], eSaveKind_TodayBonusCount,
                                              [before] { control().m_nTodayBonusCount = before; });
        if (token == 0)
            return false;
        control().payReward(token);
    } else {
        // An index outside the table has no gift, but the day is saved all the same.
        control().gameData_Save(eSaveKind_TodayBonusCount);
    }
    return true;
}

} // namespace

dailyEventLayer* dailyEventLayer::createwithDailyEvent(Size size) {
    return createWith(&dailyEventLayer::initwithDailyEvent, size);
}

bool dailyEventLayer::initwithDailyEvent(Size size) {
    if (!Layer::init())
        return false;
    m_pPanel = addChild(Node::create());
    m_pPanel->setContentSize(size);
    return true;
}

void dailyEventLayer::setDailyEvent() {
    if (m_pPanel->getChildrenCount() > 0)
        return;
    const bool paidJustNow = payIfDue();
    for (int day = 0; day < kDayCount; ++day)
        addDay(day, control().m_nTodayBonusCount[1], paidJustNow);
    ui::addButton(
        m_pPanel, "playpass/bt_get.webp", 0, [this](MenuItem*) { closeShop(); }, ui::at(m_pPanel, 0.5f, 0.1f));
}

void dailyEventLayer::addDay(int day, int lastPaid, bool paidJustNow) {
    const auto [image, share] = kDayCards[day];
    Sprite* card = ui::addSprite(m_pPanel, image, ui::at(m_pPanel, share.x, share.y));
    Label* title = ui::addText(card, fmt::format("Day {}", day + 1), 42, ui::at(card, 0.5f, 0.8f));

    const ui::Place mark{ui::centreOf(card), kMarkZ};
    if (day > lastPaid) {
        card->setColor(kGrey);
        title->setColor(kGrey);
    } else if (day == lastPaid && paidJustNow) {
        ui::addBar(card, kReceivedMark, mark)->runAction(act::progressTo(kMarkSeconds, 100));
    } else {
        ui::addSprite(card, kReceivedMark, mark);
    }
}

void dailyEventLayer::closeShop() {
    ui::playClick();
    // Removes the node two levels up, so the layer must hang on a board that has a parent itself.
    // The removal can take this layer along, so no member may be used after it.
    getParent()->getParent()->removeFromParent();
}

void dailyEventLayer::onExit() {
    Layer::onExit();
    bridge().JniMessage(eJni_AdMidHide);
}
