#include "multiplayer/Endpoint.h"
#include "multiplayer/Wire.h"

#include <gtest/gtest.h>

#include <random>

using namespace multiplayer;

namespace {

std::vector<wire::Message> samples() {
    return {wire::Hello{wire::kProtocolVersion, "app", "1.0.0", "17", "user17"},
            wire::Welcome{},
            wire::JoinOrCreate{{"lobby", {{"C0", -5}, {"C1", 70000}}}},
            wire::JoinFiltered{"lobby", {"C0", -1, 1}},
            wire::NoMatch{},
            wire::PlayerJoined{2},
            wire::Event{0, Bytes(14, 0xFF)},
            wire::Leave{},
            wire::Left{},
            wire::PlayerLeft{}};
}

TEST(Wire, LayoutIsStable) {
    EXPECT_EQ(wire::encode(wire::Event{9, {'F', 1}}), (Bytes{6, 9, 0, 2, 'F', 1}));
    EXPECT_EQ(wire::encode(wire::JoinFiltered{"l", {"p", -2, 300}}),
              (Bytes{3, 1, 'l', 1, 'p', 0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 1, 0x2C}));
}

TEST(Wire, OnlyAWholeMessageIsRead) {
    for (const auto& message : samples()) {
        SCOPED_TRACE(message.index());
        Bytes packet = wire::encode(message).value();
        EXPECT_EQ(wire::encode(wire::decode(packet).value()), packet);
        for (std::size_t size = 0; size < packet.size(); ++size)
            EXPECT_FALSE(wire::decode(Bytes(packet.begin(), packet.begin() + size)));
        packet.push_back(0);
        EXPECT_FALSE(wire::decode(packet));
    }
}

TEST(Wire, LimitsHoldBothWays) {
    EXPECT_FALSE(wire::encode(wire::Event{0, Bytes(kMaxPayloadSize + 1)}));
    EXPECT_FALSE(wire::encode(wire::Hello{1, std::string(kMaxTextSize + 1, 'a')}));

    Bytes oversized{6, 0, 1, 1};
    oversized.resize(oversized.size() + kMaxPayloadSize + 1);
    EXPECT_FALSE(wire::decode(oversized));
    EXPECT_TRUE(wire::decode(Bytes{0, 1, 0, 0, 0, 1, 'n'}));
    EXPECT_FALSE(wire::decode(Bytes{0, 1, 0, 0, 0, 1, '\n'}));
}

TEST(Wire, ADamagedPacketIsRefusedOrReadExactly) {
    std::mt19937 random(1);
    for (const auto& message : samples()) {
        const Bytes intact = wire::encode(message).value();
        for (int round = 0; round < 20000; ++round) {
            Bytes packet = intact;
            if (random() % 4 == 0)
                packet.resize(1 + random() % 40);
            for (auto changes = 1 + random() % 3; changes > 0; --changes)
                packet[random() % packet.size()] = random() % (random() % 2 ? 256 : 10);
            if (const auto decoded = wire::decode(packet)) {
                ASSERT_EQ(wire::encode(*decoded), packet);
            }
        }
    }
}

TEST(RoomFilter, ReadsAValueOrARange) {
    EXPECT_EQ(RoomFilter::parse("C0 = 5"), (RoomFilter{"C0", 5, 5}));
    EXPECT_EQ(RoomFilter::parse("-1 <= C0 AND C0 <= 3"), (RoomFilter{"C0", -1, 3}));
    for (const char* text : {"", "C0 = x", "C0 = 99999999999", "1 <= C0 AND C1 <= 3", "C0 = 5 OR 1 = 1"})
        EXPECT_FALSE(RoomFilter::parse(text)) << text;
}

TEST(Endpoint, NeedsAHostAndAPort) {
    EXPECT_EQ(Endpoint::parse("localhost:65535"), (Endpoint{"localhost", 65535}));
    for (const char* text : {"", "host", "host:", ":1", "host:65536", "host:-1", "host:1x"})
        EXPECT_FALSE(Endpoint::parse(text)) << text;
}

} // namespace
