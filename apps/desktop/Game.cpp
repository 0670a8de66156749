/*
 * Builds the desktop game around one State, which holds the resolved settings, the folder lock,
 * the toasts and the JavaSide that answers the game's Java calls. The constructor sets up the
 * services, settles a replacement of saves that was cut short, and registers the answers. launch
 * then starts the application, which tick, postKey, resize and setInBackground drive. resize uses
 * the application unchecked and so must come after launch, while setInBackground does nothing
 * before it.
 */
#include "desktop/Game.h"

#include "FolderLock.h"
#include "Toasts.h"
#include "answers/Answers.h"
#include "cloud/ReplaceFiles.h"
#include "core/AppDelegate.h"
#include "core/GameSettings.h"
#include "core/hNetworkMessage.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Http.h"
#include "engine/Text.h"

#include <filesystem>

using namespace engine;

namespace desktop {
namespace {

// Stands for the time host when none is set. No such name can exist, and no request for it leaves the process.
constexpr const char* kOwnClockHost = "clock.invalid";

Settings withFolders(Settings settings) {
    if (settings.assetFolder.empty())
        settings.assetFolder = defaultAssetFolder();
    if (!std::filesystem::is_directory(settings.assetFolder))
        throw std::runtime_error(fmt::format("the assets are missing: there is no folder {}", settings.assetFolder));
    if (settings.dataFolder.empty())
        settings.dataFolder = defaultDataFolder();
    if (settings.dataFolder.empty())
        throw std::runtime_error("there is no home folder for the saves; name a folder with --data");
    // Absolute from here on, so that a later change of the working directory cannot move them.
    settings.assetFolder = std::filesystem::absolute(settings.assetFolder);
    settings.dataFolder = std::filesystem::absolute(settings.dataFolder);
    return settings;
}

// Answers exactly one address, /ts on the made-up host, with the system's time. Any other gets
// nullopt, which means that there is no answer from here.
std::optional<http::Response> answerFromOwnClock(const std::string& url) {
    if (url != httpsUrl(kOwnClockHost, "/ts"))
        return std::nullopt;
    return http::Response{true, 200, std::to_string(clock::now())};
}

void setUpServices(const Settings& settings) {
    log::setLevel(settings.logLevel);
    files::setAssetFolder(settings.assetFolder);
    files::setWritableFolder(settings.dataFolder);
    http::setCertificateFile(settings.certificateFile);
    http::setLocalResponder(answerFromOwnClock);

    // The assignment of {} first puts every field back to its default. An empty matchServer or
    // matchAppId then leaves that default standing, while the other hosts and the key are copied
    // even when empty.
    GameSettings& game = GameSettings::current() = {};
    game.timeHost = settings.timeHost.empty() ? kOwnClockHost : settings.timeHost;
    game.contentHost = settings.contentHost;
    game.policyHost = settings.policyHost;
    if (!settings.matchServer.empty())
        game.matchServer = settings.matchServer;
    game.matchServerKey = settings.matchServerKey;
    if (!settings.matchAppId.empty())
        game.applicationId = settings.matchAppId;
}

} // namespace

struct Game::State {
    // Members are initialised in the order of their declaration, so settings must stay above lock:
    // the lock needs the folder that withFolders has worked out. A throw from either ends the
    // construction of Game before a service is set up or a save is touched.
    explicit State(Settings chosen) : settings(withFolders(std::move(chosen))), lock(settings.dataFolder) {}

    Settings settings;
    FolderLock lock;
    RefPtr<Toasts> toasts = RefPtr<Toasts>::adopt(new Toasts);
    std::shared_ptr<JavaSide> javaSide;
    // Null until launch.
    Application* application = nullptr;
    bool inBackground = false;
};

Game::Game(Settings settings, const Outlets& outlets) : m_pState(std::make_unique<State>(std::move(settings))) {
    State& state = *m_pState;
    setUpServices(state.settings);
    // A download that a kill cut short would otherwise leave the saves part this computer's and part the cloud's.
    settleReplacement(files::writablePath());

    // Holds its own reference to the toasts and a copy of the outlet, not the Game, so it does not
    // depend on the Game's lifetime.
    const auto showToast = [toasts = state.toasts, shown = outlets.toastShown](const std::string& text) {
        toasts->show(text);
        if (shown)
            shown(text);
    };
    state.javaSide = std::make_shared<JavaSide>(state.settings, showToast, outlets.openLink);
    text::setLanguage(state.javaSide->locale().languageTag());
    addBridgeAnswers(*state.javaSide);
    addAccountAnswers(*state.javaSide);
    addUtilAnswers(*state.javaSide);
    // Comes after the answers are added, so that no call through the host finds the table half
    // filled.
    java::setHost(state.javaSide);
}

Game::~Game() {
    // Lets a running application go through onEnterBackground before it is shut down. This does
    // nothing if launch never ran or the game is in the background already. The host is withdrawn
    // last, so it is still set during the shutdown.
    setInBackground(true);
    shutDownApplication();
    http::setLocalResponder({});
    java::setHost(nullptr);
}

std::shared_ptr<java::Host> Game::answers() const {
    return m_pState->javaSide;
}

void Game::launch(Size frameSize) {
    m_pState->application = &startApplication();
    m_pState->application->onLaunch();
    Director::getInstance()->setOverlay(m_pState->toasts);
    resize(frameSize);
}

void Game::tick(float seconds) {
    m_pState->toasts->update(seconds);
    Director::getInstance()->tick(seconds);
}

void Game::postKey(Key key, bool pressed) {
    // The digits award stars that are then saved.
    if (key == Key::Back || m_pState->settings.debugKeys)
        Director::getInstance()->postKey(key, pressed);
}

void Game::setInBackground(bool inBackground) {
    // exchange stores the new state and returns the old one, so a repeated call with the same
    // state ends here. Before launch the first test already ends it, and nothing is stored.
    if (!m_pState->application || std::exchange(m_pState->inBackground, inBackground) == inBackground)
        return;
    if (inBackground) {
        Director::getInstance()->cancelTouches();
        // The game starts no upload until it has read the result of the last, and while paused it reads nothing.
        bridge().recvMsgUpdate(0);
        m_pState->application->onEnterBackground();
    } else {
        m_pState->application->onEnterForeground();
    }
}

void Game::resize(Size frameSize) {
    m_pState->application->onScreenSizeChanged(static_cast<int>(frameSize.width), static_cast<int>(frameSize.height));
}

} // namespace desktop
