/*
 * Owns the running scene and drives it one tick at a time. Hosts queue touches, keys and wheel
 * turns, which the next tick hands to the scene before it runs posted functions, timers and the
 * scene change. Scenes are swapped at the end of a tick, at the darkest point of a fade, so
 * handlers run against one scene throughout. Autoreleased nodes are drained between these stages.
 */
#include "engine/Director.h"

#include "engine/Sprite.h"
#include "engine/Texture.h"

#include <algorithm>

namespace engine {

Director* Director::getInstance() {
    // Never destroyed, so that nodes released while the process exits still find their scheduler.
    static auto* director = new Director;
    return director;
}

Size winSize() {
    return Director::getInstance()->getWinSize();
}

Size Director::getWinSize() const {
    return m_view ? m_view->designSize : View{}.designSize;
}

void Director::replaceScene(Scene* scene, float fadeSeconds) {
    if (!scene || scene == m_pScene)
        return;
    // A scene that is overtaken before it ever ran dies with the frame, like any other.
    if (Scene* overtaken = m_pNextScene) {
        overtaken->retain();
        overtaken->autorelease();
    }
    m_pNextScene = scene;
    // The first scene has nothing to fade from, so it enters on the next advance.
    m_fFadeDuration = m_pScene ? fadeSeconds : 0;
    m_fFadeElapsed = 0;
}

// In the second half of a fade the next scene has already entered, and only the duration tells
// that the change goes on.
bool Director::isChangingScene() const {
    return m_pNextScene || m_fFadeDuration > 0;
}

void Director::runOnEngineThread(std::function<void()> function) {
    const std::lock_guard lock(m_mtxPosted);
    m_vecPosted.push_back(std::move(function));
}

void Director::post(std::function<void(Scene&)> event) {
    if (!m_bStopped)
        m_vecInput.push_back(std::move(event));
}

void Director::postTouch(TouchPhase phase, int id, Vec2 location) {
    post([=, this](Scene& scene) { m_input.touch(scene, phase, id, location); });
}

void Director::postKey(Key key, bool pressed) {
    post([=, this](Scene& scene) { m_input.key(scene, key, pressed); });
}

void Director::postWheel(Vec2 location, float notches) {
    post([=, this](Scene& scene) { m_input.wheel(scene, location, notches); });
}

void Director::cancelTouches() {
    m_vecInput.clear();
    m_input.cancelTouches();
}

void Director::tick(float seconds) {
    if (m_bStopped)
        return;
    drainAutoreleased();
    deliverInput();
    runPosted();
    if (!m_bPaused)
        m_scheduler.tick(seconds);
    // A popup that a timer or a posted function opened ends the presses under it.
    m_input.endCoveredPresses();
    drainAutoreleased();
    advanceSceneChange(seconds);
    drainAutoreleased();
}

void Director::deliverInput() {
    // Taking the queue out first lets handlers post or clear events without disturbing this loop.
    // Once a scene change is under way, the rest of the batch is dropped.
    for (const auto& event : std::exchange(m_vecInput, {})) {
        if (!m_pScene || isChangingScene())
            return;
        event(*m_pScene);
        m_input.endCoveredPresses();
        drainAutoreleased();
    }
}

void Director::runPosted() {
    std::vector<std::function<void()>> functions;
    {
        // The lock covers only the swap: a function that posts another would otherwise wait for
        // itself. What it posts runs in the next tick.
        const std::lock_guard lock(m_mtxPosted);
        functions.swap(m_vecPosted);
    }
    for (const auto& function : functions)
        function();
}

void Director::advanceSceneChange(float seconds) {
    if (!isChangingScene())
        return;
    m_fFadeElapsed += seconds;
    if (m_pNextScene && m_fFadeElapsed >= m_fFadeDuration / 2)
        enterNextScene();
    // Tested again, as onEnter may have asked for yet another scene. With no fade, entering and
    // finishing fall in the same tick.
    if (!m_pNextScene && m_fFadeElapsed >= m_fFadeDuration) {
        m_fFadeDuration = 0;
        m_pScene->onEnterTransitionDidFinish();
    }
}

void Director::enterNextScene() {
    // The old scene is destroyed before the new one enters, so what its destructors reset stays reset.
    leaveScene();
    Texture::onSceneChanged();
    m_pScene = std::exchange(m_pNextScene, nullptr);
    m_pScene->onEnter();
}

void Director::leaveScene() {
    // Held fingers are forgotten without a cancel call to their takers.
    m_input = {};
    if (m_pScene)
        m_pScene->onExit();
    m_pScene = nullptr;
    drainAutoreleased();
}

float Director::fadeDarkness() const {
    // Rises to 1 at half time and falls back: for a fade of 1 second, 0.25 gives 0.5, 0.5 gives 1
    // and 1 gives 0.
    return m_fFadeDuration > 0 ? std::max(1 - std::abs(2 * m_fFadeElapsed / m_fFadeDuration - 1), 0.0f) : 0;
}

void Director::draw(Renderer& renderer) {
    if (m_pScene)
        m_pScene->visit(renderer, {}, {});
    if (const float darkness = fadeDarkness(); darkness > 0) {
        const Size size = getWinSize();
        renderer.drawRect({}, {}, {0, 0, size.width, size.height}, {},
                          {0, 0, 0, static_cast<std::uint8_t>(255 * darkness)});
    }
    // Drawn last, so a fade does not darken it.
    if (m_pOverlay)
        m_pOverlay->visit(renderer, {}, {});
}

void Director::reset() {
    // A dying scene may ask for another.
    while (m_pScene || m_pNextScene) {
        m_pNextScene = nullptr;
        leaveScene();
    }
    m_pOverlay = nullptr;
    m_vecInput.clear();
    drainAutoreleased();
    m_scheduler.dropStopped();
    drainAutoreleased();
    frames::clear();

    m_scheduler.setTimeScale(1);
    m_view.reset();
    m_fFadeDuration = 0;
    m_bPaused = m_bStopped = m_bEnded = false;

    const std::lock_guard lock(m_mtxPosted);
    m_vecPosted.clear();
}

} // namespace engine
