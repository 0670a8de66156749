#include "graphics/PartCopier.h"

#include <GL/glx.h>
#include <GL/glxext.h>
#include <SDL.h>
#include <SDL_syswm.h>

#include <string>

namespace engine {
namespace {

// The library's own calls as GLX declares them, found through SDL, which has loaded the library.
#define KORVANE_GLX_FUNCTION(name) reinterpret_cast<decltype(&name)>(SDL_GL_GetProcAddress(#name))

// SDL makes a context of either kind on X. Its loader answers for any name, with a stub that does nothing where the
// library lacks the call; so only GLX's own call finds the context that SDL made.
bool contextIsGlx() {
    const auto currentContext = KORVANE_GLX_FUNCTION(glXGetCurrentContext);
    const SDL_GLContext made = SDL_GL_GetCurrentContext();
    return currentContext && made && currentContext() == made;
}

bool offers(Display* display, GLXContext context, const std::string& extension) {
    const auto queryContext = KORVANE_GLX_FUNCTION(glXQueryContext);
    const auto extensionsOf = KORVANE_GLX_FUNCTION(glXQueryExtensionsString);
    int screen = 0;
    if (!queryContext || !extensionsOf || queryContext(display, context, GLX_SCREEN, &screen) != Success)
        return false;
    const char* extensions = extensionsOf(display, screen);
    return (" " + std::string(extensions ? extensions : "") + " ").find(" " + extension + " ") != std::string::npos;
}

bool fillsOnProcessor() {
    const auto rendererValue = reinterpret_cast<PFNGLXQUERYCURRENTRENDERERINTEGERMESAPROC>(
        SDL_GL_GetProcAddress("glXQueryCurrentRendererIntegerMESA"));
    unsigned accelerated = 1;
    return rendererValue && rendererValue(GLX_RENDERER_ACCELERATED_MESA, &accelerated) && !accelerated;
}

} // namespace

std::optional<PartCopier> PartCopier::find(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !contextIsGlx())
        return std::nullopt;
    Display* display = info.info.x11.display;
    const auto context = KORVANE_GLX_FUNCTION(glXGetCurrentContext)();
    if (!offers(display, context, "GLX_MESA_copy_sub_buffer") || !offers(display, context, "GLX_MESA_query_renderer") ||
        !fillsOnProcessor())
        return std::nullopt;
    const auto copy = reinterpret_cast<PFNGLXCOPYSUBBUFFERMESAPROC>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    if (!copy)
        return std::nullopt;
    // SDL draws into the window itself, not into a GLX window of its own.
    const ::Window drawable = info.info.x11.window;
    return PartCopier([display, drawable, copy](const PixelRect& part) {
        copy(display, drawable, part.x, part.y, part.width, part.height);
    });
}

} // namespace engine
