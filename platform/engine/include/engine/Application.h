#pragma once

namespace engine {

struct GlContextAttributes {
    int redBits, greenBits, blueBits, alphaBits, depthBits, stencilBits, samples;
};

// What a host tells the game about its life. At most one is current; all calls come on the engine thread.
class Application {
public:
    // Becomes the current application.
    Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    virtual ~Application();

    // Null when there is none.
    static Application* getInstance();

    virtual GlContextAttributes glContextAttributes() const = 0;
    virtual void onLaunch() = 0;
    virtual void onEnterBackground() = 0;
    virtual void onEnterForeground() = 0;
    virtual void onScreenSizeChanged(int width, int height) = 0;
};

} // namespace engine
