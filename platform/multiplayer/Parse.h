#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace multiplayer {

// Nothing unless the whole text is a decimal number that fits the type.
template <typename Number>
std::optional<Number> parseNumber(std::string_view text) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || stop != end)
        return std::nullopt;
    return value;
}

} // namespace multiplayer
