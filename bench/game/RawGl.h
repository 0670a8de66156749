#pragma once

#include <SDL_video.h>

#include <functional>
#include <memory>

namespace bench {

// A background and 480 sprites in one draw call, with nothing of the engine: a window and a context of its own, beside
// the game's, which must be open.
class RawGl {
public:
    RawGl();

    // Lends GL to this context, and gives it back to the game's.
    void whileCurrent(const std::function<void()>& work);
    // Only within `whileCurrent`. Returns once the frame is fully drawn.
    void draw() const;

private:
    SDL_Window* m_pGameWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext m_pGameContext = SDL_GL_GetCurrentContext();
    std::unique_ptr<SDL_Window, decltype(&SDL_DestroyWindow)> m_pWindow;
    std::unique_ptr<void, decltype(&SDL_GL_DeleteContext)> m_pContext;
};

} // namespace bench
