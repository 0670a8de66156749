#pragma once

#include "desktop/Settings.h"
#include "engine/Input.h"
#include "java/Java.h"

#include <functional>
#include <memory>

namespace desktop {

// One run of the game, with the desktop in place of the Java side. It knows no window. At most one exists at a time.
class Game {
public:
    // How the run reaches out of the game; either may be empty.
    struct Outlets {
        std::function<void(const std::string& url)> openLink;
        std::function<void(const std::string& text)> toastShown;
    };

    // Takes the data folder and sets the services up. Throws std::runtime_error with a line for the user.
    Game(Settings settings, const Outlets& outlets);
    // Leaves as an app does: by way of the background, which is when the game uploads its saves.
    ~Game();

    // Already the Java host; for those who want to stand in between.
    std::shared_ptr<java::Host> answers() const;

    // `frameSize` is in real pixels.
    void launch(engine::Size frameSize);
    void tick(float seconds);

    void postKey(engine::Key key, bool pressed);
    void setInBackground(bool inBackground);
    void resize(engine::Size frameSize);

private:
    struct State;
    std::unique_ptr<State> m_pState;
};

} // namespace desktop
