#include "multiplayer/Transport.h"

#include "Datagram.h"
#include "LinkGuard.h"
#include "multiplayer/TokenBucket.h"

#include <enet/enet.h>
#include <sys/socket.h>

#include <algorithm>
#include <deque>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>

// The guard and the checks of the links rely on how this version of ENet fills its header, chooses a slot, resends
// and notes what waits for an acknowledgement; the build asks for it.
static_assert(ENET_VERSION == ENET_VERSION_CREATE(1, 3, 17), "the transport is written against ENet 1.3.17");

namespace multiplayer {
namespace {

using datagram::judge;
using datagram::Judgement;
using datagram::Verdict;

using Clock = std::chrono::steady_clock;

constexpr std::size_t kChannelCount = 1;
constexpr enet_uint8 kChannel = 0;

// What one link can make us hold or do, in either direction. A larger packet is never even assembled.
constexpr std::size_t kMaxPacketSize = 4096;
constexpr std::size_t kMaxWaitingBytes = 64 * 1024;
constexpr std::size_t kMaxUndelivered = 1024;
// Every command of a datagram costs a link one, acknowledgements, pings and resends included: far more than a match
// needs.
constexpr double kCommandsPerSecond = 512;
constexpr double kCommandBurst = 1024;
// A stream that waits this long for a missing command or fragment, while its other end is heard, is of no further
// use. The other end sends the missing one again at least every `kMaxResendInterval`, so on a path that loses one
// datagram in five the bound stands for a dozen losses in a row.
constexpr std::chrono::seconds kStallLimit{6};
// An other end that sends nothing for longer is not heard, as in an outage: it pings and resends far more often.
constexpr std::chrono::seconds kHeardRecently{1};
// ENet doubles the wait before each resend; past this, the resends of a link outlive an outage no better and would
// come after the other end gave up. A path that needs longer for a round trip gets its own round trip.
constexpr enet_uint32 kMaxResendInterval = 500;
// ENet's own time-outs are left to `kSilenceLimit`.
constexpr enet_uint32 kNoTimeout = 24 * 60 * 60 * 1000;

// One address may stand for many players, as a carrier's does for the phones behind it, so what it may hold is
// bounded by what it costs the others: it may take a slot while at least as many stay free as it then holds, so
// that it never has more than half of what the other addresses leave. A quiet server takes almost any number from
// one address; a nearly full one leaves each address its share of the rest. Up to this many, as two windows on one
// computer need, each perhaps with the link of its last match not yet closed, it may take any free slot.
constexpr std::size_t kLinksAnyAddressMayHold = 4;
// Reliable data that waits this long for an acknowledgement, counted while the other end is heard within
// `kHeardLately`, makes a link dead: the other end hears nothing of it, or does not say so. In an outage nothing can
// come, so only its first seconds count, and an honest link that outlives the outage has its data acknowledged at
// once after it.
constexpr std::chrono::milliseconds kUnacknowledgedLimit = Transport::kSilenceLimit;
constexpr std::chrono::milliseconds kHeardLately = Transport::kSilenceLimit / 2;
// A link that has not finished its handshake by then is freed; a real one takes a round trip, or a few on a path that
// loses a quarter of its datagrams. Only addresses that answered a challenge get this far.
constexpr std::chrono::seconds kHandshakeLimit{6};

#ifdef __linux__
// Linux reports twice the receive buffer that it grants, the other half for its own bookkeeping.
constexpr int kReportedPerGranted = 2;
#else
constexpr int kReportedPerGranted = 1;
#endif
// Keeps a flood from holding `poll` for ever.
constexpr int kMaxReadsPerPoll = 8;

struct EnetDeleter {
    void operator()(ENetHost* host) const { enet_host_destroy(host); }
    void operator()(ENetPacket* packet) const { enet_packet_destroy(packet); }
};
using HostPtr = std::unique_ptr<ENetHost, EnetDeleter>;
using PacketPtr = std::unique_ptr<ENetPacket, EnetDeleter>;

HostPtr createHost(const ENetAddress* address, std::size_t linkCount) {
    static const bool initialised = enet_initialize() == 0;
    HostPtr host(initialised ? enet_host_create(address, linkCount, kChannelCount, 0, 0) : nullptr);
    if (host) {
        host->maximumPacketSize = kMaxPacketSize;
        host->maximumWaitingData = kMaxWaitingBytes;
    }
    return host;
}

Error toReason(enet_uint32 data) {
    const bool given = data != 0 && data <= std::numeric_limits<std::uint8_t>::max();
    return given ? static_cast<Error>(data) : Error::ConnectionLost;
}

void keepAlive(ENetPeer& peer) {
    enet_peer_timeout(&peer, kNoTimeout, kNoTimeout, kNoTimeout);
}

// Lowers the wait before the next resend of each command to `kMaxResendInterval`, or the link's round trip.
void capResends(ENetPeer& peer) {
    const enet_uint32 most = std::max(kMaxResendInterval, peer.roundTripTime + 2 * peer.roundTripTimeVariance);
    for (ENetListIterator at = enet_list_begin(&peer.sentReliableCommands);
         at != enet_list_end(&peer.sentReliableCommands); at = enet_list_next(at)) {
        auto& command = *reinterpret_cast<ENetOutgoingCommand*>(at);
        command.roundTripTimeout = std::min(command.roundTripTimeout, most);
        if (at == enet_list_begin(&peer.sentReliableCommands))
            peer.nextTimeout = std::min(peer.nextTimeout, command.sentTime + command.roundTripTimeout);
    }
}

// ENet drops a packet above the host's limit without a word, and a reliable one is then sent again for ever while the
// packets after it wait: the link freezes until the sender's patience ends. Nor does it bound how many commands wait
// for a gap, or the fragments of a packet, or how long a stream waits. So every datagram that proves its link is
// looked at next, and a link that passes a bound is refused before ENet holds any of it.
class EnetTransport final : public Transport, private LinkGuard::Screen {
public:
    template <class Proof>
    EnetTransport(HostPtr host, const Proof& proof)
        : m_links(host->peerCount), m_host(std::move(host)), m_guard(*m_host, proof, this) {}

    // Once the link is open, as told to the handler, or from the dial on.
    void report(LinkId link) {
        Link& state = m_links[link];
        state.reported = true;
        state.refused = false;
        state.commands = TokenBucket(kCommandsPerSecond, kCommandBurst);
        state.waiting = false;
        state.handshakeSeen = false;
        state.unacknowledged = {};
        state.acknowledgedAt = peer(link)->lastReceiveTime;
        keepAlive(*peer(link));
    }

    std::uint16_t port() const override { return m_host->address.port; }

    std::size_t receiveBuffer() const override {
        // ENet reads no more than a socket's error back.
        int reported = 0;
        socklen_t size = sizeof reported;
        if (getsockopt(m_host->socket, SOL_SOCKET, SO_RCVBUF, &reported, &size) != 0 || reported < 0)
            return 0;
        return static_cast<std::size_t>(reported / kReportedPerGranted);
    }
    HostAddress addressOf(LinkId link) const override { return peer(link)->address.host; }

    void poll(Handler& handler, std::chrono::milliseconds wait) override {
        const LinkGuard::Scope scope(m_guard);
        ENetEvent event;
        // A negative result is one bad datagram or one failed send, which must not end the other links.
        for (int read = 0; read < kMaxReadsPerPoll; ++read) {
            const bool got = enet_host_service(m_host.get(), &event, read == 0 ? wait.count() : 0) > 0;
            if (got) {
                do
                    dispatch(handler, event);
                while (enet_host_check_events(m_host.get(), &event) > 0);
            }
            // After what came before the refused packet, which was delivered above.
            reportRefused(handler);
            if (!got)
                break;
        }
        checkLinks(handler);
        reportRefused(handler);
        if (std::exchange(m_unproven, false))
            handler.serverUnproven(kDialledLink);
    }

    std::chrono::milliseconds silence(LinkId link) const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_guard.lastHeard(link));
    }

    bool send(LinkId link, ByteView bytes) override {
        std::size_t& undelivered = m_links[link].undelivered;
        if (undelivered >= kMaxUndelivered)
            return false;
        PacketPtr packet(enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        if (!packet || enet_peer_send(peer(link), kChannel, packet.get()) != 0)
            return false;

        ENetPacket* queued = packet.release();
        ++undelivered;
        queued->userData = &undelivered;
        queued->freeCallback = [](ENetPacket* done) { --*static_cast<std::size_t*>(done->userData); };
        return true;
    }

    void flush() override {
        const LinkGuard::Scope scope(m_guard);
        enet_host_flush(m_host.get());
    }

    // ENet sends at once when the link is not open yet.
    void close(LinkId link) override {
        const LinkGuard::Scope scope(m_guard);
        enet_peer_disconnect_later(peer(link), 0);
    }

    void abort(LinkId link, Error reason) override {
        const LinkGuard::Scope scope(m_guard);
        m_links[link].reported = false;
        freeing(link);
        enet_peer_disconnect_now(peer(link), static_cast<enet_uint32>(reason));
    }

private:
    struct Link {
        // Open, and told to the handler as such; false again once the handler has been told it closed.
        bool reported = false;
        std::size_t undelivered = 0;
        bool refused = false;
        TokenBucket commands;
        // Whether the stream waits for a missing command or fragment, how long it has while the other end was heard,
        // and for which.
        bool waiting = false;
        Clock::duration waitedHeard{};
        enet_uint16 waitingAfter = 0;
        // For a link that the other end began to open.
        bool handshakeSeen = false;
        Clock::time_point handshakeSince;
        // How long reliable data has waited for an acknowledgement while the other end was heard lately, and when,
        // by ENet's clock, the last acknowledgement came.
        Clock::duration unacknowledged{};
        enet_uint32 acknowledgedAt = 0;
    };

    ENetPeer* peer(LinkId link) const { return &m_host->peers[link]; }

    void refuse(LinkId link) {
        if (!std::exchange(m_links[link].refused, true))
            m_refused.push_back(link);
    }

    // Whether ENet is to leave the datagram unread: it comes from a link that is refused, or is refusing now. A packet
    // too large is left to ENet, which delivers what came before it and nothing after.
    bool refuses(LinkId link, ByteView commands) override {
        const ENetPeer& sender = *peer(link);
        const bool open = sender.state == ENET_PEER_STATE_CONNECTED || sender.state == ENET_PEER_STATE_DISCONNECT_LATER;
        Link& state = m_links[link];
        if (!open || !state.reported)
            return false;
        if (state.refused)
            return true;
        const Judgement judgement = judge(commands, sender, m_host->maximumPacketSize);
        const bool affordable = state.commands.take(static_cast<double>(judgement.commandCount));
        if (judgement.verdict == Verdict::Pass && affordable && sender.totalWaitingData < kMaxWaitingBytes)
            return false;
        refuse(link);
        return judgement.verdict != Verdict::Oversized;
    }

    // The connect comes from `m_host->receivedAddress`. Between checks the counts follow each connect let in and each
    // link freed here, but not a slot that ENet frees by itself or a link that moves to another address; so the
    // count of free slots errs low and a connect refused for it comes again within a second. Before a link gives way
    // for want of a slot the slots are counted again: the guard walks them as far for each connect anyway.
    bool admitting() override {
        if (m_freeSlots == 0)
            m_freeSlots = countFreeSlots();
        const HostAddress from = m_host->receivedAddress.host;
        if (!mayTakeSlot(from) || (m_freeSlots == 0 && !freeOldestHalfOpen()))
            return false;
        --m_freeSlots;
        ++m_linksOfAddress[from];
        return true;
    }

    std::size_t linksOf(HostAddress address) const {
        const auto found = m_linksOfAddress.find(address);
        return found == m_linksOfAddress.end() ? 0 : found->second;
    }

    // Taking one more leaves at least as many slots free as the address then holds.
    bool mayTakeSlot(HostAddress address) const {
        const std::size_t held = linksOf(address);
        return held < kLinksAnyAddressMayHold || m_freeSlots > held + 1;
    }

    void unproven() override { m_unproven = true; }

    // ENet opens a link in the first free slot. When there is none, the link that has waited longest for the end of
    // its handshake gives way, so that connects from addresses that never answer cannot keep a real player out.
    bool freeOldestHalfOpen() {
        while (!m_halfOpen.empty()) {
            const HalfOpen oldest = m_halfOpen.front();
            m_halfOpen.pop_front();
            if (isWaiting(oldest)) {
                freeing(oldest.link);
                enet_peer_reset(peer(oldest.link));
                m_links[oldest.link].handshakeSeen = false;
                return true;
            }
        }
        return false;
    }

    // The slot of the link is about to be freed, which the counts of free slots and of the address's links take in
    // at once, so that a player who dials again after a link was dropped is not refused for it.
    void freeing(LinkId link) {
        if (peer(link)->state != ENET_PEER_STATE_DISCONNECTED)
            freed(*peer(link));
    }

    void freed(const ENetPeer& other) {
        ++m_freeSlots;
        if (std::size_t& held = m_linksOfAddress[other.address.host]; held > 0)
            --held;
    }

    std::size_t countFreeSlots() const {
        std::size_t free = 0;
        for (LinkId link = 0; link < m_links.size(); ++link)
            free += peer(link)->state == ENET_PEER_STATE_DISCONNECTED;
        return free;
    }

    // A link that the other end began to open, and when it was first seen so.
    struct HalfOpen {
        LinkId link;
        Clock::time_point since;
    };

    // Whether the link is still half open since then, rather than opened or freed, maybe to begin anew.
    bool isWaiting(const HalfOpen& halfOpen) const {
        const Link& state = m_links[halfOpen.link];
        return isHalfOpen(halfOpen.link) && state.handshakeSeen && state.handshakeSince == halfOpen.since;
    }

    bool isHalfOpen(LinkId link) const {
        return !m_links[link].reported && peer(link)->state != ENET_PEER_STATE_DISCONNECTED;
    }

    void reportRefused(Handler& handler) {
        for (const LinkId link : std::exchange(m_refused, {})) {
            if (m_links[link].reported && m_links[link].refused)
                handler.packetRefused(link);
        }
    }

    void dispatch(Handler& handler, const ENetEvent& event) {
        const auto link = static_cast<LinkId>(event.peer - m_host->peers);
        if (event.type == ENET_EVENT_TYPE_CONNECT) {
            report(link);
            handler.linkOpened(link);
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            const PacketPtr packet(event.packet);
            handler.packetReceived(link, {packet->data, packet->dataLength});
        } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            // ENet has freed the slot already.
            freed(*event.peer);
            m_links[link].reported = false;
            handler.linkClosed(link, toReason(event.data));
        }
    }

    void checkLinks(Handler& handler) {
        const auto now = Clock::now();
        if (now < m_nextCheck)
            return;
        m_nextCheck = now + kCheckInterval;

        // Those opened or freed since need no place in the queue.
        while (!m_halfOpen.empty() && !isWaiting(m_halfOpen.front()))
            m_halfOpen.pop_front();
        for (LinkId link = 0; link < m_links.size(); ++link) {
            if (peer(link)->state != ENET_PEER_STATE_DISCONNECTED)
                capResends(*peer(link));
            if (m_links[link].reported) {
                checkLife(handler, link, now);
                if (m_links[link].reported && !m_links[link].refused && updateStall(link, now))
                    refuse(link);
            } else {
                freeHalfOpen(link, now);
            }
        }
        m_lastCheck = now;
        countSlots();
    }

    void countSlots() {
        m_freeSlots = 0;
        m_linksOfAddress.clear();
        for (LinkId link = 0; link < m_links.size(); ++link) {
            if (peer(link)->state == ENET_PEER_STATE_DISCONNECTED)
                ++m_freeSlots;
            else
                ++m_linksOfAddress[peer(link)->address.host];
        }
    }

    // Every datagram that proves its link counts as a sign of life, so a link lives for as long as its two ends hear
    // each other, and each acknowledges what the other sends. ENet pings idle links, and resends at least every
    // `kMaxResendInterval`.
    void checkLife(Handler& handler, LinkId link, Clock::time_point now) {
        const Clock::time_point heard = m_guard.lastHeard(link);
        Link& state = m_links[link];
        // ENet notes when it first had to resend, and forgets it with the next acknowledgement, whose time it keeps.
        const ENetPeer& other = *peer(link);
        if (other.earliestTimeout == 0 || other.lastReceiveTime != state.acknowledgedAt) {
            state.unacknowledged = {};
            state.acknowledgedAt = other.lastReceiveTime;
        } else if (now - heard < kHeardLately) {
            state.unacknowledged += now - m_lastCheck;
        }
        if (now - heard > kSilenceLimit || state.unacknowledged > kUnacknowledgedLimit) {
            abort(link, Error::ConnectionLost);
            handler.linkClosed(link, Error::ConnectionLost);
        }
    }

    // Notes how long the stream has waited for what is missing, and returns whether the link holds as much as it may
    // or its stream has waited too long. ENet stops taking a link's packets at the first bound without a word, so that
    // it would only fall silent. While the other end is not heard, as in an outage, nothing it sends can come, so that
    // time is not counted.
    bool updateStall(LinkId link, Clock::time_point now) {
        const ENetPeer& other = *peer(link);
        if (other.totalWaitingData >= kMaxWaitingBytes)
            return true;
        Link& state = m_links[link];
        const ENetChannel* channel = other.channelCount > 0 ? &other.channels[kChannel] : nullptr;
        if (!channel || enet_list_empty(&channel->incomingReliableCommands)) {
            state.waiting = false;
            return false;
        }
        if (!state.waiting || state.waitingAfter != channel->incomingReliableSequenceNumber) {
            state.waiting = true;
            state.waitedHeard = {};
            state.waitingAfter = channel->incomingReliableSequenceNumber;
        } else if (now - m_guard.lastHeard(link) < kHeardRecently) {
            state.waitedHeard += now - m_lastCheck;
        }
        return state.waitedHeard > kStallLimit;
    }

    // ENet keeps a link whose other end never finishes the handshake for half a minute, in a slot of its own.
    void freeHalfOpen(LinkId link, Clock::time_point now) {
        Link& state = m_links[link];
        if (peer(link)->state == ENET_PEER_STATE_DISCONNECTED) {
            state.handshakeSeen = false;
        } else if (!std::exchange(state.handshakeSeen, true)) {
            state.handshakeSince = now;
            m_halfOpen.push_back({link, now});
        } else if (now - state.handshakeSince > kHandshakeLimit) {
            enet_peer_reset(peer(link));
            state.handshakeSeen = false;
        }
    }

    static constexpr std::chrono::milliseconds kCheckInterval{100};

    // Queued packets point into m_links until the host frees them, so the host is declared after them.
    std::vector<Link> m_links;
    std::vector<LinkId> m_refused;
    Clock::time_point m_nextCheck;
    Clock::time_point m_lastCheck = Clock::now();
    // At least this many slots are free, and how many each address holds, as counted at the last check and kept
    // since.
    std::size_t m_freeSlots = 0;
    std::unordered_map<HostAddress, std::size_t> m_linksOfAddress;
    // Links that the other end began to open, oldest first, each with the time it was first seen. Some may have been
    // opened or freed since.
    std::deque<HalfOpen> m_halfOpen;
    bool m_unproven = false;
    HostPtr m_host;
    LinkGuard m_guard;
};

} // namespace

std::optional<HostAddress> parseHostAddress(const std::string& host) {
    ENetAddress address{};
    return enet_address_set_host_ip(&address, host.c_str()) == 0 ? std::optional(address.host) : std::nullopt;
}

std::optional<HostAddress> resolveHost(const std::string& host) {
    ENetAddress address{};
    return enet_address_set_host(&address, host.c_str()) == 0 ? std::optional(address.host) : std::nullopt;
}

std::unique_ptr<Transport> Transport::listen(HostAddress address, std::uint16_t port, const Identity& identity) {
    const ENetAddress local{address, port};
    HostPtr host = createHost(&local, kMaxLinks);
    if (!host)
        return nullptr;
    // The system may grant less, which `receiveBuffer` tells. ENet's own bound on the links of one address is left
    // at its default, the number of slots, since the transport bounds them by what they cost the others.
    enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, static_cast<int>(kServerReceiveBuffer));
    return std::make_unique<EnetTransport>(std::move(host), identity);
}

std::unique_ptr<Transport> Transport::dial(HostAddress address, std::uint16_t port, HostAddress from,
                                           std::optional<PublicKey> serverKey) {
    const ENetAddress remote{address, port};
    const ENetAddress local{from, 0};
    HostPtr host = createHost(from != 0 ? &local : nullptr, 1);
    if (!host)
        return nullptr;
    ENetHost& dialling = *host;
    // The guard lowers the host's datagram size, which the connect announces.
    auto transport = std::make_unique<EnetTransport>(std::move(host), serverKey);
    if (!enet_host_connect(&dialling, &remote, kChannelCount, 0))
        return nullptr;
    transport->report(kDialledLink);
    return transport;
}

} // namespace multiplayer
