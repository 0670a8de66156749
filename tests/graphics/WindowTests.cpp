#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/Window.h"

#include <gmock/gmock.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

using namespace engine;

namespace {

// Sets a variable of the environment for its lifetime.
class Variable {
public:
    Variable(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_optOld = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;
    ~Variable() { m_optOld ? setenv(m_name, m_optOld->c_str(), 1) : unsetenv(m_name); }

private:
    const char* m_name;
    std::optional<std::string> m_optOld;
};

// An X server of its own for the length of a test; DISPLAY names it meanwhile.
class VirtualScreen {
public:
    VirtualScreen() {
        int ends[2];
        if (pipe(ends) != 0)
            return;
        m_server = fork();
        if (m_server == 0) {
            dup2(ends[1], 3);
            execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1000x1391x24", "-nolisten", "tcp", nullptr);
            _exit(EXIT_FAILURE);
        }
        close(ends[1]);
        std::string number;
        for (char letter = 0; read(ends[0], &letter, 1) == 1 && letter != '\n';)
            number += letter;
        close(ends[0]);
        if (!number.empty())
            m_optDisplay.emplace("DISPLAY", (":" + number).c_str());
        m_bRunning = !number.empty();
    }
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;
    ~VirtualScreen() {
        if (m_server > 0) {
            kill(m_server, SIGTERM);
            waitpid(m_server, nullptr, 0);
        }
    }

    bool isRunning() const { return m_bRunning; }

private:
    pid_t m_server = -1;
    bool m_bRunning = false;
    std::optional<Variable> m_optDisplay;
};

// Under X with a renderer that fills pixels on the processor, a frame is copied to the window by the parts that
// changed, and the back buffer keeps it; after a swap it holds nothing that can be read.
TEST(RealWindow, WhatItShowsCanBeReadOnlyWhileTheBackBufferKeepsIt) {
    const Variable software("LIBGL_ALWAYS_SOFTWARE", "1");
    const Variable wayland("WAYLAND_DISPLAY", nullptr);
    const Variable driver("SDL_VIDEODRIVER", "x11");
    const VirtualScreen screen;
    if (!screen.isRunning())
        GTEST_SKIP() << "needs Xvfb";
    Scene* scene = Scene::create();
    Director::getInstance()->replaceScene(scene);
    Director::getInstance()->tick(0);
    LayerColor* square = scene->addChild(LayerColor::create({255, 0, 0, 255}, {100, 100}));

    const std::unique_ptr<Window> window = Window::open("Korvane", "absent.png");
    ASSERT_TRUE(window->present());
    EXPECT_FALSE(window->shown()) << "the first frame is swapped in";
    // The next is drawn whole, since a swap left nothing to build on, and copied; the one after by its parts.
    for (const float x : {50, 60}) {
        square->setPositionX(x);
        ASSERT_TRUE(window->present());
        EXPECT_TRUE(window->shown()) << x;
    }
    EXPECT_FALSE(window->drewWhole());
    const std::optional<Image> shown = window->shown();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(window->capture().pixels == shown->pixels);
    Director::getInstance()->reset();
}

} // namespace
