#pragma once

#include <dlfcn.h>

#include <optional>
#include <string>

namespace engine {

// A library that the program opens when it first needs it rather than at its start: each library linked to the program
// is loaded, with all that it links, before the first frame. It stays open until the process ends.
class LateLibrary {
public:
    // `soname` is the name under which the library's ABI is installed, such as "libfoo.so.1".
    explicit LateLibrary(const char* soname) : m_pHandle(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
        if (!m_pHandle)
            noteError();
    }
    LateLibrary(const LateLibrary&) = delete;
    LateLibrary& operator=(const LateLibrary&) = delete;

    bool isOpen() const { return m_pHandle; }
    // Why the library or the last function asked for is missing.
    const std::string& error() const { return m_strError; }

    // Points `function` at the library's function of that name; false, leaving it null, when there is none.
    template <class Function>
    bool find(Function*& function, const char* name) {
        function = m_pHandle ? reinterpret_cast<Function*>(dlsym(m_pHandle, name)) : nullptr;
        if (m_pHandle && !function)
            noteError();
        return function;
    }

private:
    void noteError() {
        const char* reason = dlerror();
        m_strError = reason ? reason : "unknown";
    }

    void* m_pHandle;
    std::string m_strError;
};

// The table of a library's functions, made with the first call: `find(library, functions)` fills it and tells whether
// every one was there. Null for good when the library or one of its functions is missing, and `sayWhy` hears the reason
// once.
template <class Functions, class Find, class SayWhy>
const Functions* lateFunctions(const char* soname, Find find, SayWhy sayWhy) {
    static const std::optional<Functions> loaded = [&]() -> std::optional<Functions> {
        static LateLibrary library(soname);
        Functions functions;
        if (find(library, functions))
            return functions;
        sayWhy(library.error());
        return std::nullopt;
    }();
    return loaded ? &*loaded : nullptr;
}

} // namespace engine
