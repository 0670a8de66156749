// Preloaded into an unchanged SDL program, this writes a line to its standard output once the first frame is on screen.

#include <dlfcn.h>
#include <unistd.h>

#include <string_view>
#include <utility>

extern "C" [[gnu::visibility("default")]] void SDL_GL_SwapWindow(void* window) {
    static const auto swap = reinterpret_cast<void (*)(void*)>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    static bool isFirst = true;
    swap(window);
    if (!std::exchange(isFirst, false))
        return;

    reinterpret_cast<void (*)()>(dlsym(RTLD_DEFAULT, "glFinish"))();
    constexpr std::string_view kLine = "first frame\n";
    if (write(STDOUT_FILENO, kLine.data(), kLine.size()) < 0)
        _exit(1);
}
