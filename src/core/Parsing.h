#pragma once

#include "core/loadMapDataStack.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Readers of text that comes from files, servers and the Java side. They accept anything and run in linear time.
namespace parse {

// The number that the text starts with, after any white space; 0 when there is none. Too large a one saturates.
std::int64_t toLong(std::string_view text);
int toInt(std::string_view text);

// False for "", "0" and "false".
bool toFlag(std::string_view text);

// The pieces between the separators. An empty last piece does not count.
std::vector<std::string_view> split(std::string_view text, char separator);
// Only the items that a comma follows.
std::vector<std::string_view> closedItems(std::string_view text);

// At most this many bytes, without ending inside a character.
std::string_view cutUtf8(std::string_view text, std::size_t maxBytes);

// What a map or a rule says is cut to these, on both sides of 0. Durabilities are added to and doubled, and every ball
// is a sprite and a body.
constexpr int kMaxDurability = 999'999;
constexpr int kMaxBalls = 9'999;

// Nothing when either of the two layers is missing.
std::optional<std::vector<loadMapDataStack>> mapCells(std::string_view text);

struct RuleLine {
    int balls = 0;
    int durability = 0;
};
std::optional<RuleLine> ruleLine(std::string_view table, int stage);

// One digit a stage. The result is never empty, and ends in the open stage unless all `maxStage` are cleared.
std::vector<int> stageRecords(std::string_view text, int maxStage);

// Unix seconds. Nothing without digits, or for a time beyond the calendar.
std::optional<std::int64_t> serverTime(std::string_view body);

} // namespace parse

// Stored counts can hold any value, so sums of them must not wrap.
int saturatedSum(int first, int second);
