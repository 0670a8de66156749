#pragma once

#include "desktop/Game.h"
#include "drive/Driver.h"
#include "engine/FramePacer.h"
#include "engine/Window.h"
#include "support/TempFolder.h"

namespace drive {

constexpr engine::Size kPictureSize{720, 1280};

// Stands between the game and the desktop's answers: notes every call, and answers those that are scripted.
class JavaRecorder : public java::Host {
public:
    std::optional<java::Value> call(const java::Call& call) override;

    std::shared_ptr<java::Host> desktop;
    std::map<std::string, Driver::JavaAnswer> methods;
    std::map<int, std::function<void(int, int)>> commands;
    std::vector<java::Call> calls;
};

struct Driver::State {
    void launch(Driver& driver);
    // Throws after `quit`.
    desktop::Game& running() const;
    void runFrame();
    void keepPace();

    Options options;
    std::optional<support::TempFolder> temporaryFolder;
    std::shared_ptr<JavaRecorder> java = std::make_shared<JavaRecorder>();
    std::vector<std::string> toasts;
    std::vector<std::string> sounds;
    std::vector<std::string> links;

    std::int64_t frames = 0;
    // Wall time, in seconds.
    double longestFrame = 0;
    std::optional<engine::FramePacer> pacer;
    int framesDue = 0;

    // Opened for the first picture.
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<desktop::Game> game;
};

} // namespace drive
