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

engine::Scene* firstScreen(hGameControl& game) {
    if (game.m_nReviewCount == hGameControl::kNeverPlayed) {
        game.m_nGameKind = eGameKind_Stage;
        return KorvaneGame::createScene();
    }
    if (!game.m_bNoAds && !game.isVipActive() && MoreManager::getInstance()->isMoreViewOk()) {
        auto* bridge = hNetworkMessage::getInstance();
        bridge->JniMessage(eJni_AdBannerHide);
        if (engine::Scene* page = bridge->m_bAdsDisabled ? nullptr : MoreScene::scene())
            return page;
    }
    return MainMenuScene::scene(eTab_Stage);
}

} // namespace

engine::Scene* IntroScene::scene() {
    return ui::sceneWith(engine::create<IntroScene>());
}

bool IntroScene::init() {
    hGameControl::getInstance()->m_nGameKind = eGameKind_Intro;

    addChild(engine::LayerColor::create(kBackground));
    engine::Node* backdrop = addChild(engine::LayerColor::create(kBackground));
    ui::counterScale(backdrop);
    ui::counterScale(ui::addSprite(backdrop, "intro/intro_img_ci.png", ui::windowCentre()));

    hNetworkMessage::getInstance()->JniMessage(eJni_IntroInit);
    hNetworkMessage::getInstance()->JniMessage(eJni_AdMidHide);
    schedule(&IntroScene::timer, kTickSeconds);
    return true;
}

void IntroScene::timer(float) {
    hGameControl& game = *hGameControl::getInstance();
    // Leaving would take the popup away, and it must have no way out but the update.
    if (game.isCompulsionUpdateLayer())
        return;

    if (game.getGPGstep() == eGpgStep_CloudLoad && !game.isviewviewLodingLayer())
        game.viewLodingLayer(true);
    if (++m_nTicks < ticksToWait(game.getGPGstep()))
        return;
    unschedule(&IntroScene::timer);
    engine::Director::getInstance()->replaceScene(firstScreen(game));
}
