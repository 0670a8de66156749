/*
 * Splits text such as `host:7777` at its first colon and joins it again; an empty host or a port
 * that does not parse as 16 bits gives nothing.
 */
#include "multiplayer/Endpoint.h"

#include "Parse.h"

namespace multiplayer {

std::optional<Endpoint> Endpoint::parse(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == 0 || colon == std::string_view::npos)
        return std::nullopt;
    const auto number = parseNumber<std::uint16_t>(text.substr(colon + 1));
    if (!number)
        return std::nullopt;
    return Endpoint{std::string(text.substr(0, colon)), *number};
}

std::string Endpoint::toString() const {
    return host + ':' + std::to_string(port);
}

} // namespace multiplayer
