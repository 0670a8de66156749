#pragma once

#include "drive/Driver.h"
#include "engine/Window.h"

namespace LiveGame {
class GameScene;
}

namespace bench {

constexpr engine::Size kWindowSize{720, 1280};

// Sounds are decoded and mixed as for a real device, but not heard.
class SilentSound {
public:
    SilentSound();
    SilentSound(const SilentSound&) = delete;
    SilentSound& operator=(const SilentSound&) = delete;
    ~SilentSound();
};

// Sound and an offscreen window. Like the real program's, they must be there before the game is launched.
class Devices {
public:
    // Returns once the frame is fully drawn.
    void draw() { m_pWindow->present(); }
    int drawCalls() const { return m_pWindow->drawCalls(); }

private:
    std::unique_ptr<engine::Window> m_pWindow = engine::Window::openOffscreen(kWindowSize);
    SilentSound m_sound;
};

drive::Options playerAt(int stage);

// Opens a real-time stage and waits until it takes the first touch.
LiveGame::GameScene& startRealTime(drive::Driver& driver, int stage);
// Where a finger is that sweeps from side to side.
engine::Vec2 sweepingFinger(int frame);

} // namespace bench
