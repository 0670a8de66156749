#pragma once

#include "graphics/PixelRect.h"

#include <functional>
#include <optional>

struct SDL_Window;

namespace engine {

// Under X with a renderer that fills pixels on the processor, the changed rectangles of the back buffer alone are
// copied to the window, and the back buffer keeps what it holds; so the next frame too need draw only what changes. A
// swap would leave the back buffer undefined, and the whole frame drawn again.
class PartCopier {
public:
    // None elsewhere: under another display, with EGL, or with a renderer of its own pixels. Needs the window's context
    // to be current.
    static std::optional<PartCopier> find(SDL_Window* window);

    // Within the back buffer as it is now: a part beyond it is an error that ends the program.
    void copy(const PixelRect& part) const { m_copy(part); }

private:
    explicit PartCopier(std::function<void(const PixelRect&)> copy) : m_copy(std::move(copy)) {}

    std::function<void(const PixelRect&)> m_copy;
};

} // namespace engine
