#pragma once

#include "core/MatchRecords.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the two games of a match say to each other. A frame is a letter followed by 12 bytes, or by 13 when it carries
// numbers: three of four bytes each, big-endian. Safe on any thread.
namespace peer {

enum Letter : char {
    kCountry = 'B',
    kWins = 'C',
    kStageSelect = 'D',
    kStart = 'E',
    kScore = 'F',
    // The sender's score will not change again: its board is cleared, and the match is over for both.
    kEnd = 'G',
    // The same when the sender's clock has run out; the other side plays on until its own clock ends.
    kFinal = 'H',
    kRematch = 'I',
    kLeave = 'J',
};

constexpr std::size_t kPlainFrameSize = 13;
constexpr std::size_t kNumberFrameSize = 14;
constexpr const char* kUnknownCountry = "zz";

// A stage-select value is a map number plus this many times the sender's ball kind.
constexpr int kBallKindFactor = 100;

constexpr bool carriesNumbers(char letter) {
    return letter == kWins || letter == kStageSelect || letter == kScore;
}

struct Frame {
    Letter letter;
    std::array<int, 3> values{};
    std::string country{};
};

// Empty for a message that is only a request to the connection.
std::vector<std::uint8_t> writeFrame(const tPeerMessage& message);
// Accepts any bytes. Nothing for an unknown letter, or for a length that does not suit the letter.
std::optional<Frame> readFrame(std::span<const std::uint8_t> bytes);

// The text itself when it is two ASCII letters, and so fit for a file name; otherwise the unknown country.
std::string checkedCountry(std::string_view text);
// The default ball when the value names none that exists.
int ballKindOf(int stageSelect);

} // namespace peer
