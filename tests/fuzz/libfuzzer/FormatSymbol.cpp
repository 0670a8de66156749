// Clang and GCC mangle this one function of fmt 9 differently, so the system's library lacks the name that Clang asks
// for.

#include <fmt/format.h>

template void fmt::detail::vformat_to<char>(buffer<char>&, string_view, format_args, locale_ref);
