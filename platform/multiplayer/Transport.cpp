#include "multiplayer/Transport.h"

#include <enet/enet.h>

#include <cstring>
#include <limits>
#include <optional>
#include <utility>

namespace multiplayer {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kChannelCount = 1;
constexpr enet_uint8 kChannel = 0;

// What one link can make us hold, in either direction. A larger packet is never even assembled.
constexpr std::size_t kMaxPacketSize = 4096;
constexpr std::size_t kMaxWaitingBytes = 128 * 1024;
constexpr std::size_t kMaxUndelivered = 1024;

// All clients share the server's socket; the system caps this at what it allows.
constexpr int kServerReceiveBuffer = 4 * 1024 * 1024;
// Keeps a flood from holding `poll` for ever.
constexpr int kMaxReadsPerPoll = 8;
constexpr std::chrono::milliseconds kSilenceCheckInterval{100};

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

struct Carried {
    // Of the whole packet, for a fragment.
    std::size_t packetSize = 0;
    // That follow the command in the datagram.
    std::size_t dataLength = 0;
};

Carried carriedBy(const ENetProtocol& command) {
    switch (command.header.command & ENET_PROTOCOL_COMMAND_MASK) {
    case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
        return {ENET_NET_TO_HOST_16(command.sendReliable.dataLength),
                ENET_NET_TO_HOST_16(command.sendReliable.dataLength)};
    case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
        return {ENET_NET_TO_HOST_16(command.sendUnreliable.dataLength),
                ENET_NET_TO_HOST_16(command.sendUnreliable.dataLength)};
    case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
        return {ENET_NET_TO_HOST_16(command.sendUnsequenced.dataLength),
                ENET_NET_TO_HOST_16(command.sendUnsequenced.dataLength)};
    case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
    case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
        return {ENET_NET_TO_HOST_32(command.sendFragment.totalLength),
                ENET_NET_TO_HOST_16(command.sendFragment.dataLength)};
    default:
        return {};
    }
}

// Whether a command of the datagram carries or begins a packet larger than `limit`. Reads the commands as ENet does and
// stops where ENet would give up on the datagram.
bool carriesPacketAbove(ByteView commands, std::size_t limit) {
    while (commands.size() >= sizeof(ENetProtocolCommandHeader)) {
        const enet_uint8 number = commands[0] & ENET_PROTOCOL_COMMAND_MASK;
        const std::size_t size = number < ENET_PROTOCOL_COMMAND_COUNT ? enet_protocol_command_size(number) : 0;
        if (size == 0 || size > commands.size())
            return false;
        ENetProtocol command;
        std::memcpy(&command, commands.data(), size);
        const Carried carried = carriedBy(command);
        if (carried.packetSize > limit)
            return true;
        if (carried.dataLength > commands.size() - size)
            return false;
        commands = commands.subspan(size + carried.dataLength);
    }
    return false;
}

Error toReason(enet_uint32 data) {
    const bool given = data != 0 && data <= std::numeric_limits<std::uint8_t>::max();
    return given ? static_cast<Error>(data) : Error::ConnectionLost;
}

class EnetTransport;

// ENet's hook for received datagrams carries nothing of ours, so `poll` names the transport it serves.
thread_local EnetTransport* t_pPolling = nullptr;

// ENet drops a packet above the host's limit without a word, and a reliable one is then sent again for ever while the
// packets after it wait: the link freezes until the sender's patience ends. So every datagram is looked at first.
class EnetTransport final : public Transport {
public:
    explicit EnetTransport(HostPtr host) : m_links(host->peerCount), m_host(std::move(host)) {
        m_host->intercept = [](ENetHost* receiver, ENetEvent*) {
            if (t_pPolling)
                t_pPolling->inspect({receiver->receivedData, receiver->receivedDataLength});
            // ENet goes on to read the datagram as usual.
            return 0;
        };
    }

    void watch(LinkId link) {
        m_links[link].watched = true;
        m_links[link].refused = false;
        m_links[link].lastHeard = Clock::now();
        m_links[link].lastAckStamp = peer(link)->lastReceiveTime;
    }

    std::uint16_t port() const override { return m_host->address.port; }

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
        closeSilentLinks(handler);
    }

    // Notes a link that sent the datagram when ENet is going to refuse a packet of it for its size.
    void inspect(ByteView datagram) {
        ByteView commands;
        const auto link = senderOf(datagram, commands);
        if (link && m_links[*link].watched && !m_links[*link].refused &&
            carriesPacketAbove(commands, m_host->maximumPacketSize)) {
            m_links[*link].refused = true;
            m_refused.push_back(*link);
        }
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
    struct Link {
        bool watched = false;
        Clock::time_point lastHeard;
        enet_uint32 lastAckStamp = 0;
        std::size_t undelivered = 0;
        bool refused = false;
    };

    ENetPeer* peer(LinkId link) const { return &m_host->peers[link]; }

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

    void reportRefused(Handler& handler) {
        for (const LinkId link : std::exchange(m_refused, {})) {
            if (m_links[link].watched && std::exchange(m_links[link].refused, false))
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

    // ENet looks at its own time-outs only when it resends, at doubling intervals, so they can fire twice as late as
    // asked. It does ping idle links, which makes the time of the last acknowledgement a steady sign of life.
    void closeSilentLinks(Handler& handler) {
        const auto now = Clock::now();
        if (now < m_nextSilenceCheck)
            return;
        m_nextSilenceCheck = now + kSilenceCheckInterval;

        for (LinkId link = 0; link < m_links.size(); ++link) {
            if (!m_links[link].watched)
                continue;
            if (peer(link)->lastReceiveTime != m_links[link].lastAckStamp) {
                watch(link);
            } else if (now - m_links[link].lastHeard > kSilenceLimit) {
                abort(link, Error::ConnectionLost);
                handler.linkClosed(link, Error::ConnectionLost);
            }
        }
    }

    // Queued packets point into m_links until the host frees them, so the host is declared last.
    std::vector<Link> m_links;
    std::vector<LinkId> m_refused;
    Clock::time_point m_nextSilenceCheck;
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
    return std::make_unique<EnetTransport>(std::move(host));
}

std::unique_ptr<Transport> Transport::dial(HostAddress address, std::uint16_t port) {
    const ENetAddress remote{address, port};
    HostPtr host = createHost(nullptr, 1);
    if (!host || !enet_host_connect(host.get(), &remote, kChannelCount, 0))
        return nullptr;
    auto transport = std::make_unique<EnetTransport>(std::move(host));
    transport->watch(kDialledLink);
    return transport;
}

} // namespace multiplayer
