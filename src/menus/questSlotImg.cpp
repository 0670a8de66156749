/*
 * Draws one quest row with its icon, name, gauge and reward button, and a veil over it once the
 * reward is taken. The row stores just its tab and index and looks the quest up in the shared
 * control each time, so a rebuild shows the current values. A claim goes to the control, redraws
 * the row and then has the popup around it check its dots.
 */
#include "menus/questSlotImg.h"

#include "core/hGameControl.h"
#include "menus/questLayer.h"
#include "menus/widgets/MYGauge.h"
#include "ui/Ui.h"

#include <fmt/core.h>

using namespace engine;

namespace {

constexpr int kPremiumFactor = 2;
constexpr float kNameWidth = 252;
constexpr float kFull = 100;
constexpr int kVeilZ = 2;

// A reward of 50 becomes 100 while VIP is active. The label and the claim both use this, so they
// follow the same rule.
int rubiesFor(const tQuestInfo& quest) {
    return quest.nReward * (control().isVipActive() ? kPremiumFactor : 1);
}

// Climbs from the node to the nearest questLayer and gives null when there is none, which callers
// have to test. The loop has already proved the type, so the last cast needs no check.
questLayer* popupAround(Node* node) {
    while (node && !dynamic_cast<questLayer*>(node))
        node = node->getParent();
    return static_cast<questLayer*>(node);
}

} // namespace

questSlotImg* questSlotImg::createSlotImg(tQuestTabKind tab, int index) {
    return createWith(&questSlotImg::initSlotImg, tab, index);
}

bool questSlotImg::initSlotImg(tQuestTabKind tab, int index) {
    // Both must be set before rebuild, as quest() finds its entry through them.
    m_nTab = tab;
    m_nIndex = index;
    rebuild();
    return true;
}

const tQuestInfo& questSlotImg::quest() const {
    return (m_nTab == eQuestTab_Daily ? control().m_arrTodayQuest : control().m_arrMainQuest)[m_nIndex];
}

void questSlotImg::rebuild() {
    removeAllChildren();
    m_pSlotBg = addChild(Sprite::create("220112_quest/quest_list.webp"));
    addHeading();
    addGauge();
    addRewardButton();
    if (quest().isTaken())
        addTakenVeil();
}

void questSlotImg::addHeading() {
    const bool daily = m_nTab == eQuestTab_Daily;
    ui::addSprite(m_pSlotBg, fmt::format("220112_quest/quest_icon_{}{}.webp", daily ? "day" : "main", m_nIndex),
                  ui::at(m_pSlotBg, 0.1f, 0.5f));

    // The names follow one another in the enum: index 2 of the daily tab reads the id two after
    // eNationWord_QuestDaily0. Their order there must match the order of the quests.
    const auto name = static_cast<_nationWord>((daily ? eNationWord_QuestDaily0 : eNationWord_QuestMain0) + m_nIndex);
    TextLabel* label = ui::addText(m_pSlotBg, control().getLocalizingName15(name), 22, ui::at(m_pSlotBg, 0.2f, 0.6f));
    ui::shrinkToFit(ui::anchored(label, kAnchorLeft), kNameWidth);
}

void questSlotImg::addGauge() {
    const int target = quest().nTarget;
    // A taken quest shows a full gauge whatever its progress count says.
    const int done = quest().isTaken() ? target : quest().nProgress;
    m_pGauge =
        MYGauge::createwithFileName("220112_quest/quest_gage0.webp", "220112_quest/quest_gage1.webp", kFull, true);
    // Progress 3 of 4 gives 100 * 3 / 4 = 75. A target of 0 counts as full, which also avoids a
    // division by zero.
    m_pGauge->setPercentage(target > 0 ? kFull * done / target : kFull);
    m_pGauge->setSystemLFontString(fmt::format("{}/{}", done, target), 26, kWhite);
    ui::add(m_pSlotBg, m_pGauge, ui::at(m_pSlotBg, 0.41f, 0.35f));
}

void questSlotImg::addRewardButton() {
    const int rubies = rubiesFor(quest());
    MenuItem* button = ui::addButton(
        m_pSlotBg, "220112_quest/quest_bt_reward.webp", rubies, [this](MenuItem*) { claim(); },
        ui::at(m_pSlotBg, 0.815f, 0.5f));
    ui::addText(button, fmt::format("X {}", rubies), 28, ui::at(button, 0.68f, 0.5f));
    ui::setAvailable(button, quest().isClaimable());

    // Plays for VIP players on every row not yet taken, even while its reward cannot be claimed.
    if (!quest().isTaken() && control().isVipActive())
        ui::addLoop(button, "spine/reward", "animation", {ui::at(button, 0.29f, 0.5f), 1})->setScale(0.6f);
}

void questSlotImg::addTakenVeil() {
    const Size row = m_pSlotBg->getContentSize();
    Node* veil = LayerColor::create({0, 0, 0, 200}, {row.width - 8, row.height - 4});
    // Being 8 narrower than the row and moved by 4, the veil leaves 4 free on either side. Its
    // order puts it above the row's other parts.
    ui::add(m_pSlotBg, veil, {Vec2{4, 0}, kVeilZ});
    ui::addSprite(veil, "220112_quest/quest_clear.webp", row.centre() + Vec2{2, 0});
}

void questSlotImg::claim() {
    ui::playClick();
    // When the quest can no longer be claimed, resetSubInfo replaces all rows, this one included,
    // so claim returns straight after it.
    questLayer* popup = popupAround(this);
    // The day may have changed since the row was drawn.
    if (!quest().isClaimable())
        return popup ? popup->resetSubInfo() : rebuild();

    // The amount is worked out anew, so a VIP state that changed after the row was drawn counts.
    control().getQuestRewardInfo(m_nTab, m_nIndex, rubiesFor(quest()));
    rebuild();
    if (popup)
        popup->checkSpot();
}
