#include "multiplayer/Transport.h"

#include "Datagram.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>
#include <optional>
#include <utility>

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
// A stream that waits this long for a missing command or fragment is of no further use.
constexpr std::chrono::seconds kStallLimit{4};

// Two windows on one computer, each perhaps with the link of its last match not yet closed.
constexpr std::size_t kMaxLinksPerAddress = 4;
// A link that has not finished its handshake by then is freed; a real one takes a round trip.
constexpr std::chrono::seconds kHandshakeLimit{2};

// All clients share the server's socket; the system caps this at what it allows.
constexpr int kServerReceiveBuffer = 4 * 1024 * 1024;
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

template <typename Field>
Field readField(const enet_uint8* at) {
    Field field;
    std::memcpy(&field, at, sizeof field);
    return field;
}

Error toReason(enet_uint32 data) {
    const bool given = data != 0 && data <= std::numeric_limits<std::uint8_t>::max();
    return given ? static_cast<Error>(data) : Error::ConnectionLost;
}

class EnetTransport;

// ENet's hook for received datagrams carries nothing of ours, so `poll` names the transport it serves.
thread_local EnetTransport* t_pPolling = nullptr;

// ENet drops a packet above the host's limit without a word, and a reliable one is then sent again for ever while the
// packets after it wait: the link freezes until the sender's patience ends. Nor does it bound how many commands wait
// for a gap, or the fragments of a packet, or how long a stream waits. So every datagram is looked at first, and a
// link that passes a bound is refused before ENet holds any of it.
class EnetTransport final : public Transport {
public:
    explicit EnetTransport(HostPtr host) : m_links(host->peerCount), m_host(std::move(host)) {
        m_host->intercept = [](ENetHost* receiver, ENetEvent*) {
            // 1 tells ENet that the datagram is taken care of; 0 that it goes on to read it as usual.
            return t_pPolling && t_pPolling->inspect({receiver->receivedData, receiver->receivedDataLength}) ? 1 : 0;
        };
    }

    void watch(LinkId link) {
        Link& state = m_links[link];
        state.watched = true;
        state.refused = false;
        state.lastHeard = Clock::now();
        state.lastAckStamp = peer(link)->lastReceiveTime;
        state.commands = RateLimit(kCommandsPerSecond, kCommandBurst);
        state.waiting = false;
        state.handshakeSeen = false;
    }

    std::uint16_t port() const override { return m_host->address.port; }
    HostAddress addressOf(LinkId link) const override { return peer(link)->address.host; }

    void poll(Handler& handler, std::chrono::milliseconds wait) override {
        t_pPolling = this;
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
        t_pPolling = nullptr;
        checkLinks(handler);
        reportRefused(handler);
    }

    // Returns whether ENet is to leave the datagram unread: it comes from a link that is refused, or is refusing now.
    // A packet too large is left to ENet, which delivers what came before it and nothing after.
    bool inspect(ByteView datagram) {
        if (isConnect(datagram)) {
            makeRoom();
            return false;
        }
        ByteView commands;
        const auto link = senderOf(datagram, commands);
        if (!link || !m_links[*link].watched)
            return false;
        Link& state = m_links[*link];
        if (state.refused)
            return true;
        const Judgement judgement = judge(commands, *peer(*link), m_host->maximumPacketSize);
        const bool affordable = state.commands.take(static_cast<double>(judgement.commandCount));
        if (judgement.verdict == Verdict::Pass && affordable && peer(*link)->totalWaitingData < kMaxWaitingBytes)
            return false;
        refuse(*link);
        return judgement.verdict != Verdict::Oversized;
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

    void flush() override { enet_host_flush(m_host.get()); }

    void close(LinkId link) override { enet_peer_disconnect_later(peer(link), 0); }

    void abort(LinkId link, Error reason) override {
        m_links[link].watched = false;
        enet_peer_disconnect_now(peer(link), static_cast<enet_uint32>(reason));
    }

private:
    // A token bucket that starts full.
    class RateLimit {
    public:
        RateLimit() = default;
        RateLimit(double perSecond, double burst) : m_perSecond(perSecond), m_burst(burst), m_tokens(burst) {}

        bool take(double count) {
            const auto now = Clock::now();
            const std::chrono::duration<double> passed = now - m_filledAt;
            m_tokens = std::min(m_burst, m_tokens + passed.count() * m_perSecond);
            m_filledAt = now;
            if (m_tokens < count)
                return false;
            m_tokens -= count;
            return true;
        }

    private:
        double m_perSecond = 0;
        double m_burst = 0;
        double m_tokens = 0;
        Clock::time_point m_filledAt = Clock::now();
    };

    struct Link {
        bool watched = false;
        Clock::time_point lastHeard;
        enet_uint32 lastAckStamp = 0;
        std::size_t undelivered = 0;
        bool refused = false;
        RateLimit commands;
        // Whether the stream waits for a missing command or fragment, since when, and for which.
        bool waiting = false;
        Clock::time_point waitingSince;
        enet_uint16 waitingAfter = 0;
        // For a link that the other end began to open.
        bool handshakeSeen = false;
        Clock::time_point handshakeSince;
    };

    ENetPeer* peer(LinkId link) const { return &m_host->peers[link]; }

    void refuse(LinkId link) {
        if (!std::exchange(m_links[link].refused, true))
            m_refused.push_back(link);
    }

    // The link of a datagram's sender, found as ENet finds it, and the commands that follow the header; nothing for a
    // datagram that ENet would not read.
    std::optional<LinkId> senderOf(ByteView datagram, ByteView& commands) const {
        constexpr std::size_t kShortHeader = sizeof(enet_uint16);
        if (datagram.size() < kShortHeader)
            return std::nullopt;
        const enet_uint16 word = ENET_NET_TO_HOST_16(readField<enet_uint16>(datagram.data()));
        const unsigned flags = word & ENET_PROTOCOL_HEADER_FLAG_MASK;
        const unsigned session = (word & ENET_PROTOCOL_HEADER_SESSION_MASK) >> ENET_PROTOCOL_HEADER_SESSION_SHIFT;
        const LinkId link = word & ~unsigned{ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK};

        std::size_t headerSize =
            flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME ? sizeof(ENetProtocolHeader) : kShortHeader;
        if (m_host->checksum)
            headerSize += sizeof(enet_uint32);
        // Compressed datagrams are dropped, as this host has no decompressor.
        if ((flags & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) || link >= m_links.size() || datagram.size() < headerSize)
            return std::nullopt;

        const ENetPeer& sender = *peer(link);
        const ENetAddress& from = m_host->receivedAddress;
        const bool open = sender.state == ENET_PEER_STATE_CONNECTED || sender.state == ENET_PEER_STATE_DISCONNECT_LATER;
        const bool sameSession =
            sender.outgoingPeerID >= ENET_PROTOCOL_MAXIMUM_PEER_ID || session == sender.incomingSessionID;
        if (!open || from.host != sender.address.host || from.port != sender.address.port || !sameSession)
            return std::nullopt;
        commands = datagram.subspan(headerSize);
        return link;
    }

    static bool isConnect(ByteView datagram) {
        constexpr std::size_t kHeader = sizeof(ENetProtocolHeader);
        if (datagram.size() < kHeader + sizeof(ENetProtocolCommandHeader))
            return false;
        const enet_uint16 word = ENET_NET_TO_HOST_16(readField<enet_uint16>(datagram.data()));
        const unsigned link = word & ~unsigned{ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK};
        return link == ENET_PROTOCOL_MAXIMUM_PEER_ID && (word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) &&
               (datagram[kHeader] & ENET_PROTOCOL_COMMAND_MASK) == ENET_PROTOCOL_COMMAND_CONNECT;
    }

    // ENet opens a link in the first free slot. When there is none, the link that has waited longest for the end of
    // its handshake gives way, so that connects from addresses that never answer cannot keep a real player out. Each
    // connect may take a slot, so once as many have come as there were free slots, the slots are counted again, but
    // no more often than the links are checked: a flood must not cost a walk over every slot for each connect.
    void makeRoom() {
        if (m_freeSlots == 0 && !std::exchange(m_freeSlotsCounted, true)) {
            for (LinkId link = 0; link < m_links.size(); ++link)
                m_freeSlots += peer(link)->state == ENET_PEER_STATE_DISCONNECTED;
        }
        if (m_freeSlots > 0) {
            --m_freeSlots;
            return;
        }
        while (!m_handshakes.empty()) {
            const Handshake oldest = m_handshakes.front();
            m_handshakes.pop_front();
            if (isWaiting(oldest)) {
                enet_peer_reset(peer(oldest.first));
                m_links[oldest.first].handshakeSeen = false;
                return;
            }
        }
    }

    using Handshake = std::pair<LinkId, Clock::time_point>;

    bool isWaiting(const Handshake& handshake) const {
        const auto [link, since] = handshake;
        return isHalfOpen(link) && m_links[link].handshakeSeen && m_links[link].handshakeSince == since;
    }

    bool isHalfOpen(LinkId link) const {
        return !m_links[link].watched && peer(link)->state != ENET_PEER_STATE_DISCONNECTED;
    }

    void reportRefused(Handler& handler) {
        for (const LinkId link : std::exchange(m_refused, {})) {
            if (m_links[link].watched && m_links[link].refused)
                handler.packetRefused(link);
        }
    }

    void dispatch(Handler& handler, const ENetEvent& event) {
        const auto link = static_cast<LinkId>(event.peer - m_host->peers);
        if (event.type == ENET_EVENT_TYPE_CONNECT) {
            watch(link);
            handler.linkOpened(link);
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            const PacketPtr packet(event.packet);
            handler.packetReceived(link, {packet->data, packet->dataLength});
        } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            m_links[link].watched = false;
            handler.linkClosed(link, toReason(event.data));
        }
    }

    void checkLinks(Handler& handler) {
        const auto now = Clock::now();
        if (now < m_nextCheck)
            return;
        m_nextCheck = now + kCheckInterval;
        m_freeSlotsCounted = false;

        m_freeSlots = 0;
        // Those opened or freed since need no place in the queue.
        while (!m_handshakes.empty() && !isWaiting(m_handshakes.front()))
            m_handshakes.pop_front();
        for (LinkId link = 0; link < m_links.size(); ++link) {
            if (m_links[link].watched) {
                checkSilence(handler, link, now);
                if (m_links[link].watched && !m_links[link].refused && isStuck(link, now))
                    refuse(link);
            } else {
                freeHalfOpen(link, now);
            }
            m_freeSlots += peer(link)->state == ENET_PEER_STATE_DISCONNECTED;
        }
    }

    // ENet looks at its own time-outs only when it resends, at doubling intervals, so they can fire twice as late as
    // asked. It does ping idle links, which makes the time of the last acknowledgement a steady sign of life.
    void checkSilence(Handler& handler, LinkId link, Clock::time_point now) {
        if (peer(link)->lastReceiveTime != m_links[link].lastAckStamp) {
            m_links[link].lastHeard = now;
            m_links[link].lastAckStamp = peer(link)->lastReceiveTime;
        } else if (now - m_links[link].lastHeard > kSilenceLimit) {
            abort(link, Error::ConnectionLost);
            handler.linkClosed(link, Error::ConnectionLost);
        }
    }

    // Whether the link holds as much as it may, or its stream has waited too long for what is missing. ENet stops
    // taking a link's packets at the first bound without a word, so that it would only fall silent.
    bool isStuck(LinkId link, Clock::time_point now) {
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
            state.waitingSince = now;
            state.waitingAfter = channel->incomingReliableSequenceNumber;
        }
        return now - state.waitingSince > kStallLimit;
    }

    // ENet keeps a link whose other end never finishes the handshake for half a minute, in a slot of its own.
    void freeHalfOpen(LinkId link, Clock::time_point now) {
        Link& state = m_links[link];
        if (peer(link)->state == ENET_PEER_STATE_DISCONNECTED) {
            state.handshakeSeen = false;
        } else if (!std::exchange(state.handshakeSeen, true)) {
            state.handshakeSince = now;
            m_handshakes.emplace_back(link, now);
        } else if (now - state.handshakeSince > kHandshakeLimit) {
            enet_peer_reset(peer(link));
            state.handshakeSeen = false;
        }
    }

    static constexpr std::chrono::milliseconds kCheckInterval{100};

    // Queued packets point into m_links until the host frees them, so the host is declared last.
    std::vector<Link> m_links;
    std::vector<LinkId> m_refused;
    Clock::time_point m_nextCheck;
    // At least this many slots are free, as counted since the last check or not.
    std::size_t m_freeSlots = 0;
    bool m_freeSlotsCounted = false;
    // Links that the other end began to open, oldest first, each with the time it was first seen. Some may have been
    // opened or freed since.
    std::deque<Handshake> m_handshakes;
    HostPtr m_host;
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

std::unique_ptr<Transport> Transport::listen(HostAddress address, std::uint16_t port) {
    const ENetAddress local{address, port};
    HostPtr host = createHost(&local, kMaxLinks);
    if (!host)
        return nullptr;
    enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, kServerReceiveBuffer);
    host->duplicatePeers = kMaxLinksPerAddress;
    return std::make_unique<EnetTransport>(std::move(host));
}

std::unique_ptr<Transport> Transport::dial(HostAddress address, std::uint16_t port, HostAddress from) {
    const ENetAddress remote{address, port};
    const ENetAddress local{from, 0};
    HostPtr host = createHost(from != 0 ? &local : nullptr, 1);
    if (!host || !enet_host_connect(host.get(), &remote, kChannelCount, 0))
        return nullptr;
    auto transport = std::make_unique<EnetTransport>(std::move(host));
    transport->watch(kDialledLink);
    return transport;
}

} // namespace multiplayer
