#pragma once

#include <string_view>

// Texts compared without regard to the case of ASCII letters, whatever the locale.
namespace util {

bool sameText(std::string_view a, std::string_view b);
bool beginsWith(std::string_view text, std::string_view prefix);

// Not empty, and nothing but letters, digits, ".", "_" and "-": fit to name a file or an app.
bool isPlainName(std::string_view text);

} // namespace util
