/*
 * Shows a turning wheel and asks GdprManager twice a second whether the consent process has ended,
 * then replaces itself with the intro.
 */
#include "util/GdprScene.h"

#include "core/IntroScene.h"
#include "core/hGameControl.h"
#include "engine/Director.h"
#include "ui/Ui.h"
#include "util/GdprManager.h"

using namespace engine;

namespace {

constexpr float kPollSeconds = 0.5f;
constexpr int kWheelTag = 18;

} // namespace

Scene* GdprScene::scene() {
    Scene* scene = Scene::create();
    scene->addChild(engine::create<GdprScene>());
    return scene;
}

Scene* GdprScene::sceneOrIntro() {
    // The ads test comes first, so without ads Java is not called at all.
    const bool asks = !control().m_bNoAds && GdprManager::getInstance()->checkGdprOn();
    return asks ? scene() : IntroScene::scene();
}

bool GdprScene::init() {
    schedule(&GdprScene::viewLoading, kPollSeconds);
    Sprite* wheel = ui::addSprite(this, "gdpr/gdpr_img_loading.webp", {ui::windowCentre(), 0, kWheelTag});
    wheel->runAction(act::forever(act::rotateBy(0.1f, 30)));
    return true;
}

void GdprScene::viewLoading() {
    // Also true when Java has no such method, which ends the wait at the first poll.
    if (GdprManager::getInstance()->checkGdpr())
        sceneChange();
}

void GdprScene::sceneChange() {
    // Stopped first, so that no later tick replaces the scene again.
    unschedule(&GdprScene::viewLoading);
    Director::getInstance()->replaceScene(IntroScene::scene());
}
