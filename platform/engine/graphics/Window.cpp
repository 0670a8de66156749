#include "engine/Window.h"

#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/ImageFile.h"
#include "engine/Log.h"
#include "graphics/GlRenderer.h"
#include "graphics/PartCopier.h"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>

namespace engine {
namespace {

constexpr int kMouseFinger = 0;
constexpr int kMinimisedSleepMilliseconds = 250;
// Of the screen's usable size; the rest is left for the title bar.
constexpr float kScreenShare = 0.92f;
constexpr float kSmallestScale = 0.25f;

[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(fmt::format("{} ({})", what, SDL_GetError()));
}

bool isSet(const char* variable) {
    const char* value = SDL_getenv(variable);
    return value && *value;
}

// Left to itself, SDL would fall back to a driver that shows nothing, and the game would run unseen.
const char* driversWithDisplay() {
    if (isSet("SDL_VIDEODRIVER"))
        return SDL_getenv("SDL_VIDEODRIVER");
    if (isSet("WAYLAND_DISPLAY"))
        return "wayland,x11";
    if (isSet("DISPLAY"))
        return "x11";
    throw std::runtime_error("there is no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)");
}

class Video {
public:
    explicit Video(const char* drivers) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers, SDL_HINT_OVERRIDE);
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            fail("cannot open the display");
        // Keys are buttons here, and an input method would swallow them.
        SDL_StopTextInput();
        log::launchStep("display opened");
    }
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;
    ~Video() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

// The largest size of the design's proportions that fits the room.
Size fitInto(Size room) {
    const Size design = winSize();
    const float scale = std::min(room.width / design.width, room.height / design.height);
    return {std::max(1.0f, std::round(design.width * scale)), std::max(1.0f, std::round(design.height * scale))};
}

Size sizeForScreen() {
    SDL_Rect screen;
    if (SDL_GetDisplayUsableBounds(0, &screen) != 0)
        return winSize();
    return fitInto({screen.w * kScreenShare, screen.h * kScreenShare});
}

SDL_Window* createWindow(const std::string& title, Size size) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    // No alpha, through which a compositor would show the desktop, and no depth, which nothing uses.
    for (const SDL_GLattr bits : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE, SDL_GL_STENCIL_SIZE})
        SDL_GL_SetAttribute(bits, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          static_cast<int>(size.width), static_cast<int>(size.height),
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window)
        fail("cannot open a window with OpenGL ES 2");
    log::launchStep("window made");
    return window;
}

// A picture file of the assets. The window keeps what it showed when the file cannot be read.
void setIcon(SDL_Window* window, const std::string& asset) {
    const std::optional<std::string> file = files::read(asset);
    std::optional<Image> image = file ? image::decode(*file) : std::nullopt;
    if (!image)
        return;
    // SDL takes colours as they are, not multiplied by their alpha.
    for (auto pixel = image->pixels.begin(); pixel != image->pixels.end(); pixel += 4)
        if (const int alpha = pixel[3]; alpha > 0)
            for (auto channel = pixel; channel != pixel + 3; ++channel)
                *channel = static_cast<std::uint8_t>(std::min(255, (*channel * 255 + alpha / 2) / alpha));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image->pixels.data(), image->width, image->height, 32,
                                                              4 * image->width, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return log::warning("cannot make the window's icon: {}", SDL_GetError());
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

SDL_GLContext createContext(SDL_Window* window) {
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context)
        fail("OpenGL ES 2 is not available");
    log::launchStep("GL context made");
    return context;
}

Key keyFor(const SDL_Keysym& key) {
    const auto digit = [](int value) { return static_cast<Key>(static_cast<int>(Key::Digit0) + value); };
    if (key.sym == SDLK_ESCAPE || key.sym == SDLK_AC_BACK)
        return Key::Back;
    if (key.sym >= SDLK_0 && key.sym <= SDLK_9)
        return digit(key.sym - SDLK_0);
    return Key::Other;
}

} // namespace

class Window::Surface {
public:
    // Without a size it fits the screen.
    Surface(const char* drivers, const std::string& title, std::optional<Size> offscreenSize,
            const std::string& icon = {})
        : m_video(drivers),
          m_pWindow(createWindow(title, offscreenSize ? *offscreenSize : sizeForScreen()), SDL_DestroyWindow),
          m_pContext(createContext(m_pWindow.get()), SDL_GL_DeleteContext), m_bOffscreen(offscreenSize) {
        if (m_bOffscreen)
            return;
        setIcon(m_pWindow.get(), icon);
        const Vec2 smallest = winSize().at(kSmallestScale, kSmallestScale);
        SDL_SetWindowMinimumSize(m_pWindow.get(), static_cast<int>(smallest.x), static_cast<int>(smallest.y));
        SDL_GL_SetSwapInterval(1);
        m_optCopier = PartCopier::find(m_pWindow.get());
        log::debug("frames are shown {}", m_optCopier ? "by the parts that change" : "whole");
        log::launchStep("renderer set up");
    }

    GlRenderer& renderer() { return m_renderer; }
    const GlRenderer& renderer() const { return m_renderer; }
    bool isMinimised() const { return m_bMinimised; }

    PixelRect drawable() const {
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(m_pWindow.get(), &width, &height);
        return {0, 0, width, height};
    }

    PixelRect viewportIn(const PixelRect& drawable) const {
        const auto [x, y, width, height] = drawable;
        const Size fitted = fitInto({static_cast<float>(width), static_cast<float>(height)});
        const int usedWidth = static_cast<int>(fitted.width);
        const int usedHeight = static_cast<int>(fitted.height);
        return {(width - usedWidth) / 2, (height - usedHeight) / 2, usedWidth, usedHeight};
    }

    Size frameSize() const {
        const PixelRect area = viewportIn(drawable());
        return {static_cast<float>(area.width), static_cast<float>(area.height)};
    }

    // False when it left out a frame that the window shows already.
    bool draw(bool always, const PixelRect& drawable) {
        m_renderer.beginFrame(viewportIn(drawable), winSize());
        Director::getInstance()->draw(m_renderer);
        if (!m_renderer.endFrame(always))
            return false;
        m_bHoldsDrawn = true;
        return true;
    }

    bool present() {
        const bool lost = std::exchange(m_bSurfaceLost, false);
        const PixelRect drawnFor = drawable();
        if (!draw(lost, drawnFor))
            return false;
        // The first frame, one after the window lost what it showed, and one while its size is changing is swapped in
        // as any window's is.
        const bool swapped = !m_bOffscreen && (!m_optCopier || lost || !stillFits(drawnFor));
        if (m_bOffscreen)
            glFinish();
        else if (swapped)
            SDL_GL_SwapWindow(m_pWindow.get());
        else if (m_renderer.drewWhole())
            m_optCopier->copy(drawnFor);
        else
            std::ranges::for_each(m_renderer.damage(), [&](const PixelRect& part) { m_optCopier->copy(part); });
        // Offscreen there is only the one buffer.
        m_renderer.markShown(!swapped);
        m_bHoldsDrawn = !swapped;
        return true;
    }

    // Whether the back buffer holds the last frame drawn, which a swap leaves undefined.
    bool holdsDrawn() const { return m_bHoldsDrawn; }

    // A frame drawn but not shown leaves the window showing an older one.
    Image capture() {
        draw(true, drawable());
        m_bSurfaceLost = !m_bOffscreen;
        return m_renderer.readViewport();
    }

    void handle(const SDL_Event& event, const Listener& listener) {
        switch (event.type) {
        case SDL_QUIT:
            return listener.closed();
        case SDL_WINDOWEVENT:
            return handleWindow(event.window, listener);
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (const Key key = keyFor(event.key.keysym); key != Key::Other && !event.key.repeat)
                listener.key(key, event.type == SDL_KEYDOWN);
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return handleButton(event.button);
        case SDL_MOUSEMOTION:
            m_vPointer = toDesign(event.motion.x, event.motion.y);
            if (m_bTouching)
                postTouch(TouchPhase::Moved);
            return;
        case SDL_MOUSEWHEEL:
            return Director::getInstance()->postWheel(m_vPointer, event.wheel.preciseY);
        default:
            return;
        }
    }

private:
    // The back buffer takes the window's size when the frame's drawing begins, which the driver asks the X server for.
    // Events that the server sent before its answer are queued by then; so once SDL has read them, a size that SDL
    // still knows is the back buffer's.
    bool stillFits(const PixelRect& drawnFor) const {
        SDL_PumpEvents();
        return drawable() == drawnFor;
    }

    // From window coordinates, which on a dense screen are not pixels.
    Vec2 toDesign(int x, int y) const {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(m_pWindow.get(), &width, &height);
        const Size window{static_cast<float>(width), static_cast<float>(height)};
        const Vec2 fromCentre = Vec2(x + 0.5f, window.height - y - 0.5f) - window.centre();
        return winSize().centre() + fromCentre * (winSize().height / fitInto(window).height);
    }

    void postTouch(TouchPhase phase) { Director::getInstance()->postTouch(phase, kMouseFinger, m_vPointer); }

    // A press on the bars is no touch, but a touch may be dragged onto them.
    void handleButton(const SDL_MouseButtonEvent& button) {
        if (button.button != SDL_BUTTON_LEFT)
            return;
        m_vPointer = toDesign(button.x, button.y);
        if (button.state == SDL_RELEASED) {
            if (std::exchange(m_bTouching, false))
                postTouch(TouchPhase::Ended);
        } else if (Rect{0, 0, winSize().width, winSize().height}.contains(m_vPointer)) {
            m_bTouching = true;
            postTouch(TouchPhase::Began);
        }
    }

    void handleWindow(const SDL_WindowEvent& event, const Listener& listener) {
        switch (event.event) {
        case SDL_WINDOWEVENT_EXPOSED:
            m_bSurfaceLost = true;
            return;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            m_bSurfaceLost = true;
            return listener.resized(frameSize());
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            return setMinimised(true, listener);
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            return setMinimised(false, listener);
        default:
            return;
        }
    }

    void setMinimised(bool minimised, const Listener& listener) {
        if (std::exchange(m_bMinimised, minimised) == minimised)
            return;
        m_bTouching = false;
        m_bSurfaceLost = true;
        listener.minimised(minimised);
    }

    Video m_video;
    std::unique_ptr<SDL_Window, decltype(&SDL_DestroyWindow)> m_pWindow;
    std::unique_ptr<void, decltype(&SDL_GL_DeleteContext)> m_pContext;
    GlRenderer m_renderer;
    std::optional<PartCopier> m_optCopier;
    Vec2 m_vPointer;
    bool m_bOffscreen;
    bool m_bTouching = false;
    bool m_bMinimised = false;
    // What it showed may be gone, or the wrong size: uncovered, resized or restored.
    bool m_bSurfaceLost = true;
    bool m_bHoldsDrawn = false;
};

Window::Window(std::unique_ptr<Surface> surface) : m_pSurface(std::move(surface)) {}

Window::~Window() = default;

std::unique_ptr<Window> Window::open(const std::string& title, const std::string& icon) {
    return std::unique_ptr<Window>(
        new Window(std::make_unique<Surface>(driversWithDisplay(), title, std::nullopt, icon)));
}

std::unique_ptr<Window> Window::openOffscreen(Size pixels) {
    // Nobody reads this window's events, so signals must keep their usual effect.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return std::unique_ptr<Window>(new Window(std::make_unique<Surface>("offscreen", "", pixels)));
}

void Window::openLink(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0)
        log::warning("cannot open {}: {}", url, SDL_GetError());
}

Size Window::frameSize() const {
    return m_pSurface->frameSize();
}

bool Window::isMinimised() const {
    return m_pSurface->isMinimised();
}

void Window::handleEvents(const Listener& listener) {
    if (isMinimised())
        SDL_WaitEventTimeout(nullptr, kMinimisedSleepMilliseconds);
    for (SDL_Event event; SDL_PollEvent(&event);)
        m_pSurface->handle(event, listener);
}

bool Window::present() {
    return m_pSurface->present();
}

Image Window::capture() {
    return m_pSurface->capture();
}

std::optional<Image> Window::shown() const {
    if (!m_pSurface->holdsDrawn())
        return std::nullopt;
    return m_pSurface->renderer().readViewport();
}

bool Window::drewWhole() const {
    return m_pSurface->renderer().drewWhole();
}

int Window::drawCalls() const {
    return m_pSurface->renderer().drawCalls();
}

} // namespace engine
