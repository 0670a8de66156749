// The boxes that the first clear of a milestone stage brings: items in the turn-based game, rubies in the real-time
// one.

#include "popups/NoticeLayer.h"

#include "core/Parsing.h"
#include "core/RunningScreens.h"
#include "core/hGameControl.h"
#include "game/KorvaneGame.h"
#include "popups/Shared.h"

#include <fmt/core.h>

using namespace engine;
using namespace popups;

namespace {

constexpr int kTagFirework = 1013;

enum Item { kThunder, kExtraBalls };

struct Box {
    const char* skin;
    int count;
};

Box itemBoxOf(int stage) {
    // Every second step in size adds an item.
    const auto box = [](const char* skin, int size) { return Box{skin, (size + 1) / 2}; };
    if (stage % 100 == 0)
        return box("box3", stage < 500 ? 3 : std::min(7, 4 + (stage - 500) / 250));
    if (stage % 20 == 0)
        return box("box2", stage < 1750 ? 2 : 3);
    return box("box1", 1);
}

Box rubyBoxOf(int stage) {
    if (stage % 100 == 0)
        return {"box3", 300};
    return stage % 40 == 0 ? Box{"box2", 150} : Box{"box1", 50};
}

void refreshItemBadge(_owedKind kind) {
    if (KorvaneGame* game = existingGame())
        kind == eOwed_ItemNum1 ? game->refreshItemNum1() : game->refreshItemNum2();
}

void giveItems(int item, int count) {
    const bool thunder = item == kThunder;
    int& held = thunder ? control().m_nItemNum1 : control().m_nItemNum2;
    held = saturatedSum(held, count);
    control().gameData_Save(thunder ? eSaveKind_ItemNum1 : eSaveKind_ItemNum2, held);
    refreshItemBadge(thunder ? eOwed_ItemNum1 : eOwed_ItemNum2);
}

std::string pictureOf(_owedKind kind) {
    if (kind == eOwed_Ruby)
        return "game/game_img_ruby.webp";
    return fmt::format("210614_resource/reward_item{:02}.webp", kind == eOwed_ItemNum1 ? kThunder : kExtraBalls);
}

} // namespace

tOwedReward NoticeLayer::milestoneReward(noticeType box, int stage) {
    if (box != eNotice_ItemReward)
        return {.nKind = eOwed_Ruby, .nAmount = rubyBoxOf(stage).count};
    const bool extraBalls = stage / 10 % 2 == 0;
    return {.nKind = extraBalls ? eOwed_ItemNum2 : eOwed_ItemNum1, .nAmount = itemBoxOf(stage).count};
}

NoticeLayer* NoticeLayer::createWithPromisedReward(noticeType box, int token) {
    NoticeLayer* layer = createWithNotice(box, eNationWord_None);
    const _owedKind kind = milestoneReward(box, control().m_nStage).nKind;
    layer->m_fnPayReward = [token, kind] {
        control().payReward(token);
        if (kind != eOwed_Ruby)
            refreshItemBadge(kind);
    };
    return layer;
}

NoticeLayer* NoticeLayer::createWithPaidReward(_owedKind kind, int amount) {
    return createWith(&NoticeLayer::initWithPaidReward, kind, amount);
}

bool NoticeLayer::initWithPaidReward(_owedKind kind, int amount) {
    m_nNoticeType = kind == eOwed_Ruby ? eNotice_RubyReward : eNotice_ItemReward;
    ui::addDoubleDimmer(this);
    addRewardBox("box1", pictureOf(kind), amount);
    return true;
}

void NoticeLayer::addItemBox() {
    const int stage = control().m_nStage;
    const Box box = itemBoxOf(stage);
    const int item = stage / 10 % 2 == 0 ? kExtraBalls : kThunder;
    m_fnPayReward = [item, box] { giveItems(item, box.count); };
    addRewardBox(box.skin, fmt::format("210614_resource/reward_item{:02}.webp", item), box.count);
}

void NoticeLayer::addRubyBox() {
    const Box box = rubyBoxOf(control().m_nStage);
    m_fnPayReward = [box] { control().addRuby(box.count); };
    addRewardBox(box.skin, "game/game_img_ruby.webp", box.count);
}

void NoticeLayer::addRewardBox(const char* box, const std::string& picture, int count) {
    Node* popup = ui::addSprite(this, "210614_resource/reward_popup.webp", ui::windowCentre());
    ui::add(popup, ui::animation("210708_updata/result_reward", "animation", false), ui::at(popup, 0.5f, 0.7f))
        ->setSkin(box);
    ui::addSprite(popup, picture, ui::at(popup, 0.5f, 0.6f));
    ui::addText(popup, fmt::format("X {}", count), 34, ui::at(popup, 0.5f, 0.47f));
    ui::addItem(popup, claimButton(eButton_Ok, [this](MenuItem*) { claimReward(); }), ui::at(popup, 0.5f, 0.15f));
    scheduleOnce(&NoticeLayer::checkFirework, kFirstFireworkDelay);
}

void NoticeLayer::claimReward() {
    callIfSet(std::exchange(m_fnPayReward, nullptr));
    removeFromParent();
}

void NoticeLayer::checkFirework() {
    scheduleOnce(&NoticeLayer::checkFirework, launchFirework(this, kTagFirework));
}
