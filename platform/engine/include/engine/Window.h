#pragma once

#include "engine/Input.h"
#include "engine/Texture.h"

#include <optional>
#include <string>

namespace engine {

// The surface that the director's scene is drawn on, in its design proportions between black bars. At most one exists
// at a time. Without a display or without GLES 2, opening one throws std::runtime_error with a line for the user.
class Window {
public:
    // The mouse is the finger, and goes straight to the director. The rest is the host's to handle.
    struct Listener {
        std::function<void(Key key, bool pressed)> key;
        std::function<void(bool minimised)> minimised;
        std::function<void(Size frameSize)> resized;
        // Also for SIGINT and SIGTERM.
        std::function<void()> closed;
    };

    // Resizable, and as large as fits the screen. The icon is a picture of the assets.
    static std::unique_ptr<Window> open(const std::string& title, const std::string& icon);
    // Needs no display.
    static std::unique_ptr<Window> openOffscreen(Size pixels);
    ~Window();

    // Hands a web address to the user's browser, without a shell in between.
    static void openLink(const std::string& url);

    // Real pixels of the part between the bars.
    Size frameSize() const;
    bool isMinimised() const;

    // Handles what has happened. While minimised, it first sleeps a moment or until something does.
    void handleEvents(const Listener& listener);

    // Draws the director's frame and shows it. Offscreen, it returns once the frame is fully drawn. A frame that would
    // draw just what the window shows is neither drawn nor shown, and gives false; one after the window was uncovered,
    // resized or restored always is.
    bool present();
    // Draws the frame and returns the part between the bars.
    Image capture();
    // The part between the bars as the last frame drawn left it, without drawing; none where a swap has left the
    // surface undefined since.
    std::optional<Image> shown() const;
    // Of the last frame drawn: whether it drew the whole surface, or only where it differed from the one before.
    bool drewWhole() const;
    // Of the last frame drawn.
    int drawCalls() const;

private:
    class Surface;
    explicit Window(std::unique_ptr<Surface> surface);

    std::unique_ptr<Surface> m_pSurface;
};

} // namespace engine
