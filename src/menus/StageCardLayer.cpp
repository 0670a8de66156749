/*
 * Builds one stage tile as a menu button whose image depends on the stage's record, and starts the
 * stage when it is tapped. Initialisation reads the record once and turns it into the state that
 * picks the frame, then lays the number, the looping highlight and the reward icon over the
 * button. The images are fetched by name from the frame cache, so addFrames has to run before a
 * card is created. A tap leaves the stage number in the shared game control and goes on to the
 * turn-based start or to a live scene.
 */
#include "menus/StageCardLayer.h"

#include "core/hGameControl.h"
#include "engine/Director.h"
#include "game/KorvaneGame.h"
#include "livegame/GameScene.h"
#include "livegame/exam_gameListener.h"
#include "menus/MenuParts.h"
#include "menus/widgets/ScrollMenu.h"

#include <fmt/core.h>

#include <algorithm>

using namespace engine;

namespace {

constexpr int kLocked = -1;
constexpr int kOpen = 0;
constexpr int kMostStars = 3;

constexpr float kLiveFadeSeconds = 0.2f;
// Of the card's width.
constexpr float kNumberMaxShare = 0.8f;

struct Bounce {
    float squashSeconds;
    float squashScale;
    float dip;
    float jumpHeight;
    float restSeconds;
};

// A stage belongs to a tier when its number is a multiple of the interval for its tab. Without a
// bounce the icon stands still.
struct RewardTier {
    int everyNthStage;
    int everyNthLiveStage;
    const char* icon;
    std::optional<Bounce> bounce;
};

// The first that fits counts.
constexpr RewardTier kRewardTiers[] = {
    {100, 100, "210614_resource/main_item3.webp", Bounce{0.2f, 0.8f, 6.6f, 23, 0.2f}},
    {20, 40, "210614_resource/main_item2.webp", Bounce{0.15f, 0.9f, 4.4f, 15, 1.5f}},
    {10, 20, "210614_resource/main_item.webp", std::nullopt},
};

// Squashes the icon while it sinks by the dip, then jumps and ends higher by the same dip. Each
// round thus finishes where it began, and the endless loop does not drift.
Action bouncing(const Bounce& bounce) {
    return act::forever(
        act::sequence(act::together(act::scaleTo(bounce.squashSeconds, 1, bounce.squashScale),
                                    act::moveBy(bounce.squashSeconds, {0, -bounce.dip})),
                      act::together(act::jumpBy(0.3f, {0, bounce.dip}, bounce.jumpHeight, 1), act::scaleTo(0.1f, 1)),
                      act::delay(bounce.restSeconds)));
}

// State 2 gives stage_clear2.webp on the nonstop tab and mainmenu_img_stageunlockbg_2.webp on the
// other. The locked state is -1 and needs a name of its own.
std::string frameName(_tabKind tab, int state) {
    if (tab == eTab_Nonstop)
        return state == kLocked ? "stage_lock.webp" : fmt::format("stage_clear{}.webp", state);
    return state == kLocked ? "mainmenu_img_stagelockbg.webp"
                            : fmt::format("mainmenu_img_stageunlockbg_{}.webp", state);
}

void addFramesOf(_tabKind tab, const std::string& folder) {
    for (int state = kLocked; state <= kMostStars; ++state) {
        const std::string name = frameName(tab, state);
        frames::add(name, Sprite::create(folder + name)->getSpriteFrame());
    }
}

} // namespace

void StageCardLayer::addFrames() {
    addFramesOf(eTab_Stage, "mainmenu/");
    addFramesOf(eTab_Nonstop, "LiveRes/mainmenu/");
}

void StageCardLayer::removeFrames() {
    for (int state = kLocked; state <= kMostStars; ++state)
        frames::remove(frameName(eTab_Stage, state));
}

StageCardLayer* StageCardLayer::createWithStageInfo(int stage, _tabKind tab) {
    return createWith(&StageCardLayer::initWihtStarNumber, stage, tab);
}

bool StageCardLayer::initWihtStarNumber(int stage, _tabKind tab) {
    if (!Layer::init())
        return false;
    m_nTab = tab;
    m_nStage = stage;
    // The record comes from a file, which may hold any digit.
    m_nState = std::clamp(control().getStageState(stage, tab), kLocked, kMostStars);

    MenuItem* card = ui::button(Sprite::createWithSpriteFrameName(frameName(tab, m_nState)), stage,
                                ui::handler(this, &StageCardLayer::MenuCallback));
    // MenuCallback does not look at the state, so disabling the button is what keeps a locked
    // stage from starting.
    card->setEnabled(m_nState != kLocked);
    ui::add(this, ScrollMenu::createWithItem(card), Vec2{});
    setContentSize(card->getContentSize());

    addNumber(card);
    if (m_nState == kOpen)
        ui::addLoop(card, "spine/menu_select", "select", ui::centreOf(card));
    // Locked and open cards show what the stage offers; one star or more drops the icon.
    if (m_nState <= kOpen)
        addRewardIcon(card);
    return true;
}

void StageCardLayer::addNumber(Node* card) const {
    Node* number = ui::addDigits(card, ui::kLargeDigits, m_nStage, kAnchorCentre,
                                 ui::at(card, 0.5f, m_nState == kLocked ? 0.6f : 0.55f));
    // The number is only ever shrunk: on a card 100 wide the room is 80, so digits 160 wide are
    // scaled by 0.5, while narrower ones keep their size.
    const float room = kNumberMaxShare * card->getContentSize().width;
    if (const float width = number->getContentSize().width; width > room)
        number->setScale(room / width);
}

void StageCardLayer::addRewardIcon(Node* card) const {
    // The tiers run from the rarest to the commonest. Stage 100 is a multiple of 100, 20 and 10
    // but takes the first; on the nonstop tab stage 40 takes the second and stage 20 the third.
    const auto* tier = std::ranges::find_if(kRewardTiers, [this](const RewardTier& candidate) {
        return m_nStage % (m_nTab == eTab_Nonstop ? candidate.everyNthLiveStage : candidate.everyNthStage) == 0;
    });
    if (tier == std::end(kRewardTiers))
        return;
    Sprite* icon = ui::addSprite(card, tier->icon, ui::centreOf(card));
    if (tier->bounce)
        icon->runAction(bouncing(*tier->bounce));
}

void StageCardLayer::MenuCallback(MenuItem*) {
    ui::playClick();
    // While a KorvaneGame exists the tap only clicks, and the stage number in the control is left
    // alone.
    if (KorvaneGame::isInstance())
        return;
    // Stored before the branch, because startTurnBasedGame is handed only the kind of game and not
    // the stage.
    control().m_nStage = m_nStage;
    if (m_nTab != eTab_Nonstop)
        return menus::startTurnBasedGame(eGameKind_Stage);

    control().m_nGameKind = eGameKind_Nonstop;
    Scene* game =
        LiveGame::GameScene::createScene(LiveGame::GameMode::Real, m_nStage, std::make_shared<exam_gameListener>());
    Director::getInstance()->replaceScene(game, kLiveFadeSeconds);
}
