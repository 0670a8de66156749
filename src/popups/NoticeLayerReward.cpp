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

// The values go into the picture's file name, padded to two digits: kThunder gives reward_item00
// and kExtraBalls reward_item01.
enum Item { kThunder, kExtraBalls };

// What a milestone box holds, and how it looks.
struct Box {
    const char* skin;
    tOwedReward reward;
};

// The tests run from the rarest stage to the commonest, because a multiple of 100 is also a
// multiple of 20 and would otherwise get the smaller box.
Box itemBoxOf(int stage) {
    // Every second step in size adds an item.
    const auto box = [stage](const char* skin, int size) {
        // The tens digit picks the kind: stage 30 gives 3, odd, so eOwed_ItemNum1, and stage 40
        // gives eOwed_ItemNum2. Multiples of 20 are always even here, so box2 and box3 hold only
        // eOwed_ItemNum2. Sizes 1 and 2 come to one item, 3 and 4 to two, and 7 to four.
        const bool extraBalls = stage / 10 % 2 == 0;
        return Box{skin, {.nKind = extraBalls ? eOwed_ItemNum2 : eOwed_ItemNum1, .nAmount = (size + 1) / 2}};
    };
    // From stage 500 the size grows by one for every 250 stages, in whole steps: 700 still has
    // size 4, 800 has 5, and 1300 reaches the cap of 7.
    if (stage % 100 == 0)
        return box("box3", stage < 500 ? 3 : std::min(7, 4 + (stage - 500) / 250));
    if (stage % 20 == 0)
        return box("box2", stage < 1750 ? 2 : 3);
    return box("box1", 1);
}

// Stage 200 divides by 40 too, but the first test gives it 300 rubies. Stages 40 and 80 bring 150,
// and 20 and 30 bring 50.
Box rubyBoxOf(int stage) {
    const auto box = [](const char* skin, int rubies) { return Box{skin, {.nKind = eOwed_Ruby, .nAmount = rubies}}; };
    if (stage % 100 == 0)
        return box("box3", 300);
    return stage % 40 == 0 ? box("box2", 150) : box("box1", 50);
}

Box milestoneBoxOf(noticeType box, int stage) {
    return box == eNotice_ItemReward ? itemBoxOf(stage) : rubyBoxOf(stage);
}

// Without a running game there is no badge to redraw, and the call does nothing.
void refreshItemBadge(_owedKind kind) {
    if (KorvaneGame* game = existingGame())
        kind == eOwed_ItemNum1 ? game->refreshItemNum1() : game->refreshItemNum2();
}

std::string pictureOf(_owedKind kind) {
    if (kind == eOwed_Ruby)
        return "game/game_img_ruby.webp";
    return fmt::format("210614_resource/reward_item{:02}.webp", kind == eOwed_ItemNum1 ? kThunder : kExtraBalls);
}

} // namespace

tOwedReward NoticeLayer::milestoneReward(noticeType box, int stage) {
    return milestoneBoxOf(box, stage).reward;
}

NoticeLayer* NoticeLayer::createWithPromisedReward(noticeType box, int token) {
    NoticeLayer* layer = createWithNotice(box, eNationWord_None);
    // The kind is taken from the current stage now, as the box's picture was, and is captured by
    // value, so a stage change before the claim cannot make the two differ.
    const _owedKind kind = milestoneReward(box, control().m_nStage).nKind;
    layer->m_fnClaim = [token, kind] {
        // The reward is paid before the badge is refreshed, so that the refresh comes after the
        // change.
        control().payReward(token);
        if (kind != eOwed_Ruby)
            refreshItemBadge(kind);
    };
    return layer;
}

NoticeLayer* NoticeLayer::createWithPaidReward(_owedKind kind, int amount) {
    NoticeLayer* layer = createWith(&NoticeLayer::initWithPaidReward, kind, amount);
    // Where a promised box calls payReward, this one calls forgetUnseenReward; the amount serves
    // only for the text in the box.
    layer->m_fnClaim = [kind] { control().forgetUnseenReward(kind); };
    return layer;
}

bool NoticeLayer::initWithPaidReward(_owedKind kind, int amount) {
    m_nNoticeType = kind == eOwed_Ruby ? eNotice_RubyReward : eNotice_ItemReward;
    ui::addDoubleDimmer(this);
    addRewardBox("box1", pictureOf(kind), amount);
    return true;
}

void NoticeLayer::addMilestoneBox() {
    const Box box = milestoneBoxOf(m_nNoticeType, control().m_nStage);
    addRewardBox(box.skin, pictureOf(box.reward.nKind), box.reward.nAmount);
}

void NoticeLayer::addRewardBox(const char* box, const std::string& picture, int count) {
    Node* popup = ui::addSprite(this, "210614_resource/reward_popup.webp", ui::windowCentre());
    ui::add(popup, ui::animation("210708_updata/result_reward", "animation", false), ui::at(popup, 0.5f, 0.7f))
        ->setSkin(box);
    ui::addSprite(popup, picture, ui::at(popup, 0.5f, 0.6f));
    ui::addText(popup, fmt::format("X {}", count), 34, ui::at(popup, 0.5f, 0.47f));
    // The claim has a handler of its own and bypasses ButtonCallback, which chooses by message,
    // and a reward box has none.
    ui::addItem(popup, claimButton(eButton_Ok, [this](MenuItem*) { claimReward(); }), ui::at(popup, 0.5f, 0.15f));
    scheduleOnce(&NoticeLayer::checkFirework, kFirstFireworkDelay);
}

void NoticeLayer::claimReward() {
    // The claim is emptied before it runs, so a second call cannot pay twice. A box made by
    // createWithNotice alone has no claim and just closes.
    callIfSet(std::exchange(m_fnClaim, nullptr));
    removeFromParent();
}

void NoticeLayer::checkFirework() {
    // launchFirework returns the delay until the next one, so the show keeps itself going for as
    // long as the layer is scheduled.
    scheduleOnce(&NoticeLayer::checkFirework, launchFirework(this, kTagFirework));
}
