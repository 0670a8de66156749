/*
 * Translates between the game's peer messages and the byte frames of a match. writeFrame looks the
 * command up in a table and pads the result to a fixed size; readFrame checks letter and length
 * before it reads a body. Two further helpers replace a country or ball kind that does not fit
 * with a default.
 */
#include "core/PeerFrames.h"

#include <algorithm>

namespace peer {
namespace {

constexpr std::size_t kCountrySize = 2;
constexpr std::size_t kNumberSize = 4;

struct Command {
    int code;
    Letter letter;
};

constexpr Command kCommands[] = {
    {eJni_PeerNation, kCountry}, {eJni_PeerWinInfo, kWins},    {eJni_PeerStageSelect, kStageSelect},
    {eJni_PeerStart, kStart},    {eJni_PeerScore, kScore},     {eJni_PeerEnd, kEnd},
    {eJni_PeerH, kFinal},        {eJni_PeerRematch, kRematch}, {eJni_PeerLeave, kLeave},
};

void appendNumber(std::vector<std::uint8_t>& bytes, int number) {
    for (const int shift : {24, 16, 8, 0})
        bytes.push_back(static_cast<std::uint8_t>(number >> shift));
}

// Gathers the bytes in an unsigned number, so that the top bit needs no special care: 00 00 01 2C
// gives 300, FF FF FF FF gives -1. The body must hold four bytes from index * 4 on.
int numberAt(std::span<const std::uint8_t> body, std::size_t index) {
    std::uint32_t number = 0;
    for (const std::uint8_t byte : body.subspan(index * kNumberSize, kNumberSize))
        number = number << 8 | byte;
    return static_cast<int>(number);
}

bool isAsciiLetter(char character) {
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
}

} // namespace

std::vector<std::uint8_t> writeFrame(const tPeerMessage& message) {
    const auto command = std::ranges::find(kCommands, message.nCode, &Command::code);
    if (command == std::end(kCommands))
        return {};

    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(command->letter)};
    if (carriesNumbers(command->letter)) {
        appendNumber(bytes, message.nValue1);
        appendNumber(bytes, message.nValue2);
    } else if (command->letter == kCountry) {
        for (const char character : message.strNation.substr(0, kCountrySize))
            bytes.push_back(static_cast<std::uint8_t>(character));
    }
    // Zeros fill what is left: a number frame has 1 + 4 + 4 bytes so far, so its third number and
    // its last byte are 0.
    bytes.resize(carriesNumbers(command->letter) ? kNumberFrameSize : kPlainFrameSize);
    return bytes;
}

std::optional<Frame> readFrame(std::span<const std::uint8_t> bytes) {
    // The range check is enough because the letters run from B to J without a gap.
    if (bytes.empty() || bytes[0] < kCountry || bytes[0] > kLeave)
        return std::nullopt;
    Frame frame{static_cast<Letter>(bytes[0])};
    // A letter without numbers may come with any length but 14; kCountry still needs two bytes
    // after it.
    if (carriesNumbers(frame.letter) != (bytes.size() == kNumberFrameSize))
        return std::nullopt;

    const auto body = bytes.subspan(1);
    if (carriesNumbers(frame.letter)) {
        frame.values = {numberAt(body, 0), numberAt(body, 1), numberAt(body, 2)};
    } else if (frame.letter == kCountry) {
        if (body.size() < kCountrySize)
            return std::nullopt;
        frame.country.assign(body.begin(), body.begin() + kCountrySize);
    }
    return frame;
}

std::string checkedCountry(std::string_view text) {
    return std::string(text.size() == kCountrySize && std::ranges::all_of(text, isAsciiLetter) ? text
                                                                                               : kUnknownCountry);
}

int ballKindOf(int stageSelect) {
    const int kind = stageSelect / kBallKindFactor;
    // The sign is tested on stageSelect because -5 / 100 truncates to 0, which would pass as a
    // kind. 205 divides to kind 2.
    return stageSelect >= 0 && kind < kBallKindCount ? kind : kDefaultBallKind;
}

} // namespace peer
