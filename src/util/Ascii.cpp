/*
 * Compares and checks texts byte by byte with fixed ASCII rules; bytes outside A to Z compare as
 * they are.
 */
#include "util/Ascii.h"

#include <algorithm>

namespace util {
namespace {

char lowered(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool sameText(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, {}, lowered, lowered);
}

bool beginsWith(std::string_view text, std::string_view prefix) {
    // A text shorter than the prefix compares unequal, and an empty prefix matches every text.
    return sameText(text.substr(0, prefix.size()), prefix);
}

bool isPlainName(std::string_view text) {
    constexpr std::string_view kAllowed = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-";
    return !text.empty() && text.find_first_not_of(kAllowed) == std::string_view::npos;
}

} // namespace util
