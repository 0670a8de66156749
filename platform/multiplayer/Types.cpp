/*
 * Gives each named error an English phrase, and turns the text of a room filter into a property
 * name with an inclusive range that a room's properties are tested against. Parsing splits the
 * text at white space, matches the words against two fixed shapes and reads the bounds as 32-bit
 * integers; text that fits neither shape, or whose bounds are not numbers, yields no filter.
 */
#include "multiplayer/Types.h"

#include "Parse.h"

#include <iterator>
#include <sstream>

namespace multiplayer {
namespace {

// An operator counts only with white space around it: "level=3" is a single word and so matches no
// shape.
std::vector<std::string> splitWords(std::string_view text) {
    std::istringstream stream{std::string(text)};
    return {std::istream_iterator<std::string>(stream), std::istream_iterator<std::string>()};
}

std::optional<RoomFilter> makeFilter(const std::string& property, std::string_view from, std::string_view to) {
    const auto lowest = parseNumber<std::int32_t>(from);
    const auto highest = parseNumber<std::int32_t>(to);
    if (!lowest || !highest)
        return std::nullopt;
    return RoomFilter{property, *lowest, *highest};
}

} // namespace

const char* describe(Error error) {
    switch (error) {
    case Error::None:
        return "no error";
    case Error::Unreachable:
        return "server unreachable";
    case Error::ConnectionLost:
        return "connection lost";
    case Error::NoMatchFound:
        return "no match found";
    case Error::InvalidMessage:
        return "invalid message";
    case Error::TooFast:
        return "too many messages";
    case Error::TooSlow:
        return "too slow";
    case Error::WrongProtocol:
        return "wrong protocol version";
    case Error::ServerStopped:
        return "server stopped";
    }
    // Reached for a number without a name above, since the transport casts a byte from the other
    // end to an Error.
    return "unknown error";
}

std::optional<RoomFilter> RoomFilter::parse(std::string_view text) {
    const auto words = splitWords(text);
    if (words.size() == 3 && words[1] == "=")
        return makeFilter(words[0], words[2], words[2]);
    // Both halves must name the same property: "1 <= level AND level <= 5" gives level from 1 to
    // 5.
    if (words.size() == 7 && words[1] == "<=" && words[3] == "AND" && words[4] == words[2] && words[5] == "<=")
        return makeFilter(words[2], words[0], words[6]);
    return std::nullopt;
}

// A room that lacks the property is turned down, whatever the range.
bool RoomFilter::accepts(const RoomOptions& room) const {
    const auto found = room.properties.find(property);
    return found != room.properties.end() && lowest <= found->second && found->second <= highest;
}

} // namespace multiplayer
