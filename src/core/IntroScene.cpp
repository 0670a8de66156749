/*
 * Shows a logo and polls the sync step once a second until it may leave for the first screen. The
 * step decides how many ticks the logo stays, and a forced-update popup holds the scene for as
 * long as it is up. The next screen is chosen at the moment of leaving, from the saves as they
 * then stand.
 */
#include "core/IntroScene.h"

#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "engine/Director.h"
#include "game/KorvaneGame.h"
#include "menus/MainMenuScene.h"
#include "ui/Ui.h"
#include "util/MoreManager.h"
#include "util/MoreScene.h"

namespace {

constexpr engine::Color4 kBackground{255, 255, 255, 255};
constexpr float kTickSeconds = 1;

// The limit is on the total ticks, not the ticks spent in one step: reaching eGpgStep_CloudLoad at
// tick 8 leaves 7 more, and a sync that is ready at tick 6 leaves at once.
int ticksToWait(_gpgProcessStep step) {
    switch (step) {
    case eGpgStep_Start:
    case eGpgStep_SignedIn:
    case eGpgStep_PlayerId:
        return 10;
    case eGpgStep_CloudLoad:
        return 15;
    default:
        return 1;
    }
}

engine::Scene* firstScreen() {
    // A new player skips the menu; the game kind is set before the game's scene is created.
    if (control().m_nReviewCount == hGameControl::kNeverPlayed) {
        control().m_nGameKind = eGameKind_Stage;
        return KorvaneGame::createScene();
    }
    if (!control().m_bNoAds && !control().isVipActive() && MoreManager::getInstance()->isMoreViewOk()) {
        bridge().JniMessage(eJni_AdBannerHide);
        // A null page falls through to the main menu.
        if (engine::Scene* page = bridge().m_bAdsDisabled ? nullptr : MoreScene::scene())
            return page;
    }
    return MainMenuScene::scene(eTab_Stage);
}

} // namespace

engine::Scene* IntroScene::scene() {
    return ui::sceneWith(engine::create<IntroScene>());
}

bool IntroScene::init() {
    control().m_nGameKind = eGameKind_Intro;

    addChild(engine::LayerColor::create(kBackground));
    engine::Node* backdrop = addChild(engine::LayerColor::create(kBackground));
    ui::counterScale(backdrop);
    ui::counterScale(ui::addSprite(backdrop, "intro/intro_img_ci.png", ui::windowCentre()));

    bridge().JniMessage(eJni_IntroInit);
    bridge().JniMessage(eJni_AdMidHide);
    schedule(&IntroScene::timer, kTickSeconds);
    return true;
}

void IntroScene::timer(float) {
    // Leaving would take the popup away, and it must have no way out but the update.
    if (control().isCompulsionUpdateLayer())
        return;

    if (control().getGPGstep() == eGpgStep_CloudLoad && !control().isviewviewLodingLayer())
        control().viewLodingLayer(true);
    if (++m_nTicks < ticksToWait(control().getGPGstep()))
        return;
    unschedule(&IntroScene::timer);
    control().settleWithoutSync();
    engine::Director::getInstance()->replaceScene(firstScreen());
}
