/*
 * Reads the settings, runs one game in one window, and turns the outcome into an exit status. main
 * passes the settings to play, which sets up the game before it opens the window and then hands
 * both to the frame loop. Window events reach the game through the listener. Closing the window
 * only tells the director to end, and the loop leaves when it next asks the director.
 */
#include "desktop/Game.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FramePacer.h"
#include "engine/Log.h"
#include "engine/Window.h"

#include <CLI/App.hpp>
#include <CLI/Config.hpp>
#include <CLI/Formatter.hpp>

#include <utility>

namespace {

void runFrames(desktop::Game& game, engine::Window& window) {
    engine::Director& director = *engine::Director::getInstance();
    const engine::Window::Listener listener{
        .key = [&](engine::Key key, bool pressed) { game.postKey(key, pressed); },
        .minimised = [&](bool minimised) { game.setInBackground(minimised); },
        .resized = [&](engine::Size frameSize) { game.resize(frameSize); },
        .closed = [&] { director.end(); },
    };

    // The physics takes one step a frame, so a slow screen gets several frames to a picture rather than longer ones.
    const float interval = director.getFrameInterval();
    engine::FramePacer pacer(interval);
    bool isFirstFrame = true;
    while (!director.hasEnded()) {
        const int frames = pacer.waitForFrames();
        window.handleEvents(listener);
        // Skips both the ticks and the picture. The frames counted for this turn are dropped, and
        // the first-frame work waits until the window is shown.
        if (window.isMinimised())
            continue;
        // If the pacer answers 3, the game ticks three times before one picture is shown. The end
        // is checked before each tick, because the events just handled or the last tick may have
        // brought it.
        for (int frame = 0; frame < frames && !director.hasEnded(); ++frame)
            game.tick(interval);
        if (isFirstFrame)
            engine::log::launchStep("first frame updated");
        window.present();
        // The first screen makes no sound, and a device can take longer to open than the window.
        if (std::exchange(isFirstFrame, false))
            engine::audio::openDevice();
    }
}

void play(const desktop::Settings& settings) {
    // Declared before the window, so it is destroyed after it, also when opening the window
    // throws.
    desktop::Game game(settings, {.openLink = engine::Window::openLink});
    engine::log::launchStep("settings and services");
    const auto window = engine::Window::open("Korvane", "global/app_icon.png");
    game.launch(window->frameSize());
    runFrames(game, *window);
}

} // namespace

int main(int argc, char** argv) {
    desktop::Settings settings;
    CLI::App app("Korvane, a ball-and-brick arcade game. Aim with the mouse; Escape goes back.", "korvane");
    desktop::addOptions(app, settings, desktop::defaultConfigFile());
    app.footer("Without --data, saves go to " + desktop::defaultDataFolder());
    // A status of zero also ends the program here, as after printing the help.
    if (const std::optional<int> status = desktop::parseCommandLine(app, argc, argv))
        return *status;
    engine::log::setLevel(settings.logLevel);
    engine::log::launchStep("program loaded, command line read");

    int status = EXIT_SUCCESS;
    try {
        play(settings);
    } catch (const std::runtime_error& error) {
        fmt::print(stderr, "korvane: {}\n", error.what());
        status = EXIT_FAILURE;
    }
    engine::audio::shutdown();
    return status;
}
