/*
 * Turns loose text into numbers, lists, map cells and stage records, where bad input yields a
 * default, a clamped value or nothing instead of an error. The map, rule and time readers build on
 * toLong, which toInt saturates to an int and toIntWithin clamps further. The string views
 * returned point into the caller's text, which must outlive them.
 */
#include "core/Parsing.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

namespace {

constexpr auto kNotFound = std::string_view::npos;

// From the start of a layer's name to its first cell.
constexpr std::size_t kLayerHeaderLength = 19;
// A brick kind with the line break before it is never longer, so a comma further off belongs to the next layer.
constexpr std::size_t kMaxKindLength = 5;

// The last second of the year 9999.
constexpr std::int64_t kLatestTime = 253402300799;

bool isDigit(char character) {
    return character >= '0' && character <= '9';
}

int saturate(std::int64_t value) {
    using Limits = std::numeric_limits<int>;
    return static_cast<int>(std::clamp<std::int64_t>(value, Limits::min(), Limits::max()));
}

std::string_view skipSpace(std::string_view text) {
    return text.substr(std::min(text.find_first_not_of(" \t\n\v\f\r"), text.size()));
}

// Empty when there is no comma.
std::string_view afterComma(std::string_view text) {
    const std::size_t comma = text.find(',');
    return comma == kNotFound ? std::string_view() : text.substr(comma + 1);
}

int toIntWithin(std::string_view text, int limit) {
    return std::clamp(parse::toInt(text), -limit, limit);
}

std::optional<std::string_view> layerCells(std::string_view text, std::string_view name) {
    const std::size_t start = text.find(name);
    if (start == kNotFound || start + kLayerHeaderLength > text.size())
        return std::nullopt;
    return text.substr(start + kLayerHeaderLength);
}

} // namespace

int saturatedSum(int first, int second) {
    return saturate(std::int64_t{first} + second);
}

namespace parse {

std::int64_t toLong(std::string_view text) {
    using Limits = std::numeric_limits<std::int64_t>;
    text = skipSpace(text);
    // from_chars takes a minus but no plus. The plus is dropped only before a digit, so "+-5"
    // stays 0 rather than becoming -5.
    if (text.size() > 1 && text[0] == '+' && isDigit(text[1]))
        text.remove_prefix(1);
    std::int64_t value = 0;
    // Only digits can be out of range, so the text is not empty here and its first character tells
    // which limit to use. On other failures the value keeps its 0.
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc::result_out_of_range)
        return text.front() == '-' ? Limits::min() : Limits::max();
    return value;
}

int toInt(std::string_view text) {
    return saturate(toLong(text));
}

bool toFlag(std::string_view text) {
    return !text.empty() && text != "0" && text != "false";
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        const std::size_t length = std::min(text.find(separator), text.size());
        pieces.push_back(text.substr(0, length));
        // The min covers the last piece, which has no separator after it: "a,,b" gives "a", "" and
        // "b", while "a," gives just "a".
        text.remove_prefix(std::min(length + 1, text.size()));
    }
    return pieces;
}

std::vector<std::string_view> closedItems(std::string_view text) {
    // Cutting after the last comma drops an unfinished item: "4,7,1" becomes "4,7," and gives 4
    // and 7.
    const std::size_t lastComma = text.rfind(',');
    return split(text.substr(0, lastComma == kNotFound ? 0 : lastComma + 1), ',');
}

std::string_view cutUtf8(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes)
        return text;
    const auto continuesCharacter = [](unsigned char byte) { return (byte & 0xC0) == 0x80; };
    std::size_t length = maxBytes;
    // text[length] is the first byte cut off. While it continues a character, the cut moves back:
    // "aé" has 3 bytes, and a limit of 2 leaves "a".
    while (length > 0 && continuesCharacter(text[length]))
        --length;
    return text.substr(0, length);
}

std::optional<std::vector<loadMapDataStack>> mapCells(std::string_view text) {
    auto kinds = layerCells(text, "Tile Layer 1");
    auto durabilities = layerCells(text, "Tile Layer 2");
    if (!kinds || !durabilities)
        return std::nullopt;

    std::vector<loadMapDataStack> cells;
    // Both layers advance by one comma a cell, so kind and durability stay paired. If the
    // durability text runs out first, the rest get 0. The kinds alone decide the end, also when no
    // comma is left, since npos exceeds the limit.
    while (true) {
        cells.push_back(loadMapDataStack::createwithMapData(toInt(*kinds), toIntWithin(*durabilities, kMaxDurability)));
        if (kinds->find(',') > kMaxKindLength)
            return cells;
        kinds = afterComma(*kinds);
        durabilities = afterComma(*durabilities);
    }
}

std::optional<RuleLine> ruleLine(std::string_view table, int stage) {
    const std::string key = 's' + std::to_string(stage);
    for (std::size_t start = table.find(key); start != kNotFound; start = table.find(key, start + 1)) {
        const std::string_view rest = table.substr(start + key.size());
        // A digit here means a longer stage number, so "s1" does not match "s12". For stage 1,
        // "s1:3,20" skips the one character after the key and gives 3 balls and durability 20.
        if (!rest.empty() && !isDigit(rest.front()))
            return RuleLine{toIntWithin(rest.substr(1), kMaxBalls),
                            toIntWithin(afterComma(rest.substr(1)), kMaxDurability)};
    }
    return std::nullopt;
}

std::vector<int> stageRecords(std::string_view text, int maxStage) {
    if (text.empty())
        return {0};
    const auto stars = [](char character) { return isDigit(character) ? character - '0' : 0; };

    std::vector<int> records;
    records.reserve(text.size() + 1);
    // A stage with another after it was cleared, whatever its digit says.
    for (const char character : text.substr(0, text.size() - 1))
        records.push_back(std::max(stars(character), 1));
    records.push_back(stars(text.back()));
    // A last stage with stars was cleared, so the next one opens: "302" gives 3, 1, 2, 0, while
    // "30" stays 3, 0.
    if (records.back() != 0 && std::ssize(records) < maxStage)
        records.push_back(0);
    return records;
}

std::optional<std::int64_t> serverTime(std::string_view body) {
    body = skipSpace(body);
    if (body.empty() || !isDigit(body.front()))
        return std::nullopt;
    const std::int64_t seconds = toLong(body);
    // An overlong number saturates in toLong and so fails this limit too.
    return seconds <= kLatestTime ? std::optional(seconds) : std::nullopt;
}

} // namespace parse
