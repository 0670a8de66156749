#pragma once

#include <functional>
#include <string_view>

namespace cloudtest {

// Asked before every rename in the test program, with the new name: an errno fails the rename, 0 lets it go ahead.
// It may stand for another computer that writes to the folder at that moment.
inline std::function<int(std::string_view to)> g_fnRenameFault;

inline int renameFault(const char* to) {
    return g_fnRenameFault ? g_fnRenameFault(to) : 0;
}

} // namespace cloudtest
