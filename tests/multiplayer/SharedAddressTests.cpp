// Many players behind one address, each from a port of its own, as a carrier's NAT sends the phones behind it.

#include "Phones.h"
#include "multiplayer/Transport.h"

#include <map>

using namespace multiplayer;
using namespace std::chrono_literals;

namespace {

constexpr const char* kCarrier = "127.0.0.7";

HostAddress loopbackAddress(unsigned third, unsigned fourth) {
    return *parseHostAddress("127.0." + std::to_string(third) + '.' + std::to_string(fourth));
}

class GamesFromOneAddress : public testing::TestWithParam<int> {
protected:
    bool run(Clock::duration most, const std::function<bool()>& done) {
        const auto deadline = Clock::now() + most;
        while (!done() && Clock::now() < deadline) {
            for (Phone& phone : m_phones)
                phone.service(Clock::now());
            std::this_thread::sleep_for(1ms);
        }
        return done();
    }

    RoomsProcess m_server;
    std::deque<Phone> m_phones;
};

TEST_P(GamesFromOneAddress, AllMeetAndPlay) {
    for (int i = 0; i < GetParam(); ++i)
        m_phones.emplace_back(m_server.endpoint(), "carrier", kCarrier);
    EXPECT_TRUE(run(kMeetTimeout, [&] {
        return std::ranges::all_of(m_phones, [](const Phone& phone) { return phone.players == 2; });
    }));
    run(3s, [] { return false; });

    for (Phone& phone : m_phones)
        phone.raising = false;
    const auto total = [&](auto count) {
        std::uint64_t sum = 0;
        for (const Phone& phone : m_phones)
            sum += count(phone);
        return sum;
    };
    const auto sent = [](const Phone& phone) { return phone.sent; };
    const auto received = [](const Phone& phone) { return phone.received; };
    run(kSettleTime, [&] { return total(received) == total(sent); });
    for (std::size_t i = 0; i < m_phones.size(); ++i) {
        SCOPED_TRACE("phone " + std::to_string(i));
        EXPECT_EQ(m_phones[i].players, 2);
        EXPECT_GT(m_phones[i].received, 0u);
        EXPECT_EQ(m_phones[i].trouble, std::vector<std::string>{});
    }
    EXPECT_EQ(total(received), total(sent));
}

INSTANTIATE_TEST_SUITE_P(Carrier, GamesFromOneAddress, testing::Values(6, 32));

// Dialling transports, and a listening one that counts its open links by address.
class NearlyFullServer : public testing::Test, private Transport::Handler {
protected:
    struct Dialler : Transport::Handler {
        Dialler(const Endpoint& server, HostAddress from)
            : transport(Transport::dial(*parseHostAddress(server.host), server.port, from)) {}

        void linkOpened(LinkId) override { open = true; }
        void packetReceived(LinkId, ByteView) override {}
        void packetRefused(LinkId) override {}
        void linkClosed(LinkId, Error) override { open = false; }

        std::unique_ptr<Transport> transport;
        bool open = false;
    };

    void dial(HostAddress from, int count) { dial({kDefaultHost, m_server->port()}, from, count); }

    void dial(const Endpoint& server, HostAddress from, int count) {
        for (int i = 0; i < count; ++i) {
            m_diallers.emplace_back(server, from);
            ASSERT_TRUE(m_diallers.back().transport);
        }
    }

    // Four links from each of many addresses, which any address may have, leave this many slots.
    void fillAllBut(std::size_t left) {
        const std::size_t others = (Transport::kMaxLinks - left) / 4;
        for (std::size_t burst = 0; burst < others; burst += 126) {
            for (std::size_t other = burst; other < std::min(others, burst + 126); ++other)
                dial(loopbackAddress(1 + static_cast<unsigned>(other / 250), 1 + static_cast<unsigned>(other % 250)),
                     4);
            ASSERT_TRUE(run(20s, [&] { return openLinks() == m_diallers.size(); })) << openLinks() << " open";
        }
        ASSERT_EQ(Transport::kMaxLinks - openLinks(), left);
    }

    bool run(Clock::duration most, const std::function<bool()>& done) {
        const auto deadline = Clock::now() + most;
        while (!done() && Clock::now() < deadline) {
            m_server->poll(*this, 0ms);
            for (Dialler& dialler : m_diallers)
                dialler.transport->poll(dialler, 0ms);
        }
        return done();
    }

    std::size_t openLinks() const {
        std::size_t count = 0;
        for (const auto& [address, links] : m_linksOf)
            count += links;
        return count;
    }

    void linkOpened(LinkId link) override {
        m_addressOf[link] = m_server->addressOf(link);
        ++m_linksOf[m_addressOf[link]];
    }
    void packetReceived(LinkId, ByteView) override {}
    void packetRefused(LinkId) override {}
    void linkClosed(LinkId link, Error) override { --m_linksOf[m_addressOf[link]]; }

    std::unique_ptr<Transport> m_server =
        Transport::listen(*parseHostAddress(kDefaultHost), 0, multiplayer::Identity::generate());
    std::deque<Dialler> m_diallers;
    std::map<LinkId, HostAddress> m_addressOf;
    std::map<HostAddress, std::size_t> m_linksOf;
};

TEST_F(NearlyFullServer, GivesOneAddressNoMoreThanItsShareOfWhatIsLeft) {
    constexpr std::size_t kLeft = 63;
    fillAllBut(kLeft);

    const HostAddress carrier = *parseHostAddress(kCarrier);
    dial(carrier, static_cast<int>(kLeft));
    run(4s, [] { return false; });
    const std::size_t taken = m_linksOf[carrier];
    EXPECT_GT(taken, 4u);
    EXPECT_LE(taken, kLeft / 2);

    // Someone new still gets in, and one more from the carrier's address would leave fewer free than it holds.
    const HostAddress newcomer = loopbackAddress(200, 1);
    dial(newcomer, 1);
    EXPECT_TRUE(run(3s, [&] { return m_linksOf[newcomer] == 1; }));
    EXPECT_GE(Transport::kMaxLinks - openLinks(), m_linksOf[carrier]);
}

// The connects that the server refuses come again every half second or so; none of them may take the place of a
// player whose handshake takes a slow path's round trip.
TEST_F(NearlyFullServer, ConnectsItRefusesCostAHalfOpenLinkNothing) {
    fillAllBut(63);
    const HostAddress carrier = *parseHostAddress(kCarrier);
    dial(carrier, 200);
    run(2s, [] { return false; });
    const std::size_t taken = m_linksOf[carrier];

    const HostAddress player = loopbackAddress(201, 1);
    UdpRelay slowPath({kDefaultHost, m_server->port()}, player, {0, 300ms, 0ms});
    dial(slowPath.endpoint(), 0, 1);
    const auto dialled = Clock::now();
    EXPECT_TRUE(run(6s, [&] { return m_diallers.back().open && m_linksOf[player] == 1; }));
    EXPECT_LT(Clock::now() - dialled, 3s);
    EXPECT_EQ(m_linksOf[carrier], taken);
}

} // namespace
