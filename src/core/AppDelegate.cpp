#include "core/AppDelegate.h"

#include "core/RunningScreens.h"
#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "core/hSound.h"
#include "engine/Background.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "game/Board.h"
#include "game/GameArt.h"
#include "game/KorvaneGame.h"
#include "menus/MainMenuScene.h"
#include "util/AgreeLayer.h"
#include "util/AgreeManager.h"
#include "util/CrossManager.h"
#include "util/GdprManager.h"
#include "util/GdprScene.h"
#include "util/MoreManager.h"

using engine::Director;

namespace {

constexpr engine::Size kDesignSize{720, 1280};
constexpr float kFrameSeconds = 1.0f / 60;

// After longer in the background the device clock may have been changed.
constexpr std::int64_t kMaxTrustedAbsence = 300;

constexpr int kBrickKinds = 27;
constexpr int kColouredBrickKinds = 6;

void setUpView(Director& director) {
    if (!director.getView())
        director.setView({.name = "Korvane", .frameSize = kDesignSize});
    director.setFrameInterval(kFrameSeconds);
    director.getView()->designSize = kDesignSize;
    director.getView()->policy = engine::ResolutionPolicy::ExactFit;
}

void cacheFrame(const std::string& name, const std::string& path) {
    // Some kinds of brick have no image.
    if (engine::files::exists(path))
        engine::frames::add(name, engine::Sprite::create(path)->getSpriteFrame());
}

// Bricks and balls appear in the middle of a volley, when there is no time to read a file.
void warmUpFrames() {
    for (int kind = 1; kind <= kBrickKinds; ++kind) {
        for (int colour = 0; colour <= (kind <= kColouredBrickKinds ? board::kStrongestColour : 0); ++colour) {
            const std::string name = board::brickFrame(kind, colour);
            cacheFrame(name, "game/block/" + name + ".webp");
        }
    }
    for (int kind = 0; kind < kBallKindCount; ++kind)
        for (const std::string& path : {control().getBallName(kind, 1), control().getBallGlowName(kind, 0)})
            cacheFrame(path, path);
}

// What a frame's posted functions post waits for the next frame, so the work waits until the first has been drawn.
void afterFirstFrame(std::function<void()> work) {
    Director::getInstance()->runOnEngineThread(
        [work = std::move(work)] { Director::getInstance()->runOnEngineThread(work); });
}

// No first screen has a brick, a ball or a text.
void warmUp() {
    warmUpFrames();
    // Only the first text of a process waits for the fonts, and the screens after the first all have some.
    engine::text::measure("0", {});
}

engine::Scene* firstScene() {
    return AgreeManager::getInstance()->is_AgreeSceneView() ? AgreeLayer::scene() : GdprScene::sceneOrIntro();
}

void pauseTurnBasedGame() {
    KorvaneGame* board = existingGame();
    if (!board || board->m_nGameOrder == eGameOrder_Pause || board->m_nGameOrder == eGameOrder_End)
        return;
    // That video pays into the running game, which must be there to take it.
    if (bridge().m_nRewardAdKind != eRewardAd_BallAdd)
        board->setGamePause();
}

void abandonMatch() {
    if (KorvaneGame* board = existingGame()) {
        bridge().doMultiPlayDelayEnd();
        board->sceneChangeDelay1();
    }
}

// Screens still talk to the managers while they are destroyed.
void releaseScreens() {
    KorvaneGame::destroyInstance();
    Director::getInstance()->reset();
}

void releaseManagers() {
    hNetworkMessage::destroyInstance();
    hGameControl::destroyInstance();
    hSound::destroyInstance();
    AgreeManager::closeInstance();
    GdprManager::purgeGdprManager();
    MoreManager::closeInstance();
    CrossManager::purgeCrossManager();
}

std::unique_ptr<AppDelegate>& delegateOwner() {
    // Made after the director, so that at process exit it goes first.
    Director::getInstance();
    static std::unique_ptr<AppDelegate> owner;
    return owner;
}

} // namespace

engine::Application& startApplication() {
    engine::log::debug("main: starting the application");
    std::unique_ptr<AppDelegate>& owner = delegateOwner();
    owner.reset();
    owner = std::make_unique<AppDelegate>();
    return *owner;
}

void shutDownApplication() {
    delegateOwner().reset();
    hNetworkMessage::clearInbound();
}

AppDelegate::~AppDelegate() {
    // The other threads stop first: they post into what follows.
    hNetworkMessage::closeMatchClient();
    engine::http::shutdown();
    engine::background::shutdown();
    releaseScreens();
    releaseManagers();
}

engine::GlContextAttributes AppDelegate::glContextAttributes() const {
    return {
        .redBits = 8, .greenBits = 8, .blueBits = 8, .alphaBits = 8, .depthBits = 24, .stencilBits = 8, .samples = 0};
}

void AppDelegate::onLaunch() {
    Director& director = *Director::getInstance();
    setUpView(director);
    hSound::getInstance();
    engine::log::launchStep("sound files read");
    control().checkTimeServer();
    engine::log::launchStep("saves loaded, time asked for");
    bridge().checkinitLogin();
    director.replaceScene(firstScene());
    engine::log::launchStep("first scene made");
    afterFirstFrame(warmUp);
}

void AppDelegate::onEnterBackground() {
    if (control().m_nGameKind >= eGameKind_MainMenu) {
        control().cloudSavedGame(false);
        Director::getInstance()->stopFrames();
    }
    control().m_nBackgroundTime = engine::clock::now();

    switch (control().m_nGameKind) {
    case eGameKind_Classic:
    case eGameKind_Ball100:
    case eGameKind_Stage:
    case eGameKind_Today:
    case eGameKind_TodayClassic:
        return pauseTurnBasedGame();
    case eGameKind_Nonstop:
        return control().pausePopupCallback();
    case eGameKind_Multiplay:
        return abandonMatch();
    default:
        return;
    }
}

void AppDelegate::onEnterForeground() {
    Director::getInstance()->startFrames();
    if (std::abs(engine::clock::now() - control().m_nBackgroundTime) > kMaxTrustedAbsence) {
        control().m_nTimeSkew = kUnknownTimeSkew;
        control().checkTimeServer();
    } else if (MainMenuScene* menu = runningMainMenu()) {
        menu->setChangeDate();
    }
}

void AppDelegate::onScreenSizeChanged(int width, int height) {
    engine::View* view = Director::getInstance()->getView();
    if (!view || width < 1 || height < 1)
        return;
    view->frameSize = {static_cast<float>(width), static_cast<float>(height)};
    setUpView(*Director::getInstance());
}
