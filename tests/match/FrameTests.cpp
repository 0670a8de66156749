/*
 * Pins down the bytes that two games exchange by comparing written and read frames with literal
 * ones. A frame is a letter followed by big-endian values or text, padded with zeros to a fixed
 * size. The other tests cover which letters are read at which length, and what replaces an
 * unusable ball or country.
 */
#include "core/PeerFrames.h"

#include <gmock/gmock.h>

using namespace testing;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes padded(Bytes start, std::size_t size) {
    start.resize(size);
    return start;
}

TEST(PeerFrames, HaveTheLayoutThatOtherGamesExpect) {
    // 300 is 0x012C, so it goes out as 0, 0, 1, 44. The letters that carry numbers fill 14 bytes,
    // the others 13.
    EXPECT_EQ(peer::writeFrame({eJni_PeerScore, 300}), padded({'F', 0, 0, 0x01, 0x2C}, 14));
    EXPECT_EQ(peer::writeFrame({eJni_PeerWinInfo, -1, 2}), padded({'C', 255, 255, 255, 255, 0, 0, 0, 2}, 14));
    EXPECT_EQ(peer::writeFrame({eJni_PeerNation, 0, 0, "deu"}), padded({'B', 'd', 'e'}, 13));
    EXPECT_EQ(peer::writeFrame({eJni_PeerNation}), padded({'B'}, 13));
    EXPECT_EQ(peer::writeFrame({eJni_PeerEnd, 9}), padded({'G'}, 13));

    // The three values take bytes 1 to 12; the last byte, 77, must be ignored.
    const auto frame = peer::readFrame(Bytes{'F', 255, 255, 255, 255, 0, 0, 1, 0, 128, 0, 0, 0, 77});
    ASSERT_TRUE(frame);
    EXPECT_THAT(frame->values, ElementsAre(-1, 256, std::numeric_limits<int>::min()));
}

TEST(PeerFrames, OnlyKnownLettersOfAFittingLengthAreRead) {
    const std::map<std::size_t, std::string> kAccepted = {{0, ""},        {1, "EGHIJ"}, {2, "EGHIJ"},  {3, "BEGHIJ"},
                                                          {13, "BEGHIJ"}, {14, "CDF"},  {15, "BEGHIJ"}};
    for (const auto& [size, letters] : kAccepted) {
        std::string accepted;
        for (int first = 0; first < 256; ++first)
            if (peer::readFrame(Bytes(size, static_cast<std::uint8_t>(first))))
                accepted += static_cast<char>(first);
        EXPECT_EQ(accepted, letters) << size;
    }
}

TEST(PeerFrames, UnusableBallsAndCountriesBecomeTheDefaults) {
    // 3499 gives 3499 / 100 = 34, while 3500 and the negative values fall back to 14.
    for (const auto& [stageSelect, kind] : std::map<int, int>{{10, 0}, {3499, 34}, {3500, 14}, {-1, 14}, {-900, 14}})
        EXPECT_EQ(peer::ballKindOf(stageSelect), kind) << stageSelect;
    for (const char* country : {"", "d", "deu", "..", "a/", "\xC3\xA9", "d1"})
        EXPECT_EQ(peer::checkedCountry(country), "zz") << country;
    EXPECT_EQ(peer::checkedCountry("De"), "De");
}

} // namespace
