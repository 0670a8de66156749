#pragma once

#include "LinkGuard.h"
#include "multiplayer/Endpoint.h"
#include "multiplayer/Transport.h"

#include <enet/enet.h>

#include <cstring>

// One end of a link on bare ENet, which sends packets of any size, unlike the game's own transport, and can write
// datagrams of its link by hand. Its datagrams are sealed as the transport's are, so that what it sends is read.
class BareHost {
public:
    // Listens on a free loopback port for one link, under an identity of its own.
    BareHost() : m_host(create(&kAnyLoopbackPort)), m_guard(*m_host, multiplayer::Identity::generate()) {}
    // Dials the server, from `from` unless that is 0 (any address). ENet draws its connect id from `randomSeed`, if
    // given, in place of the random seed that the guard gave it.
    explicit BareHost(const multiplayer::Endpoint& server, multiplayer::HostAddress from = 0,
                      std::optional<enet_uint32> randomSeed = std::nullopt)
        : m_host(createFrom(from)), m_guard(*m_host, std::nullopt) {
        if (randomSeed)
            m_host->randomSeed = *randomSeed;
        const ENetAddress address{*multiplayer::parseHostAddress(server.host), server.port};
        m_peer = enet_host_connect(m_host, &address, 1, 0);
        m_otherEnd = address;
    }
    ~BareHost() { enet_host_destroy(m_host); }
    BareHost(const BareHost&) = delete;
    BareHost& operator=(const BareHost&) = delete;

    multiplayer::Endpoint endpoint() const { return {multiplayer::kDefaultHost, m_host->address.port}; }

    void send(const multiplayer::Bytes& bytes) {
        const multiplayer::LinkGuard::Scope scope(m_guard);
        enet_peer_send(m_peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(m_host);
    }

    // The sequence number that ENet would give the next reliable packet; the other end waits for it.
    enet_uint16 nextSequence() const {
        return static_cast<enet_uint16>(m_peer->channels[0].outgoingReliableSequenceNumber + 1);
    }

    // The commands as one datagram of this link, past all that ENet would check or count, with the proof of the link
    // unless `proven` is false. May be called from any thread once the link is open.
    multiplayer::Bytes framed(multiplayer::ByteView commands, bool proven = true) {
        multiplayer::Bytes datagram(sizeof(ENetProtocolHeader) + sizeof(enet_uint32));
        ENetProtocolHeader header;
        header.peerID = ENET_HOST_TO_NET_16(m_peer->outgoingPeerID |
                                            (m_peer->outgoingSessionID << ENET_PROTOCOL_HEADER_SESSION_SHIFT) |
                                            ENET_PROTOCOL_HEADER_FLAG_SENT_TIME);
        header.sentTime = ENET_HOST_TO_NET_16(enet_time_get() & 0xFFFF);
        std::memcpy(datagram.data(), &header, sizeof header);
        datagram.insert(datagram.end(), commands.begin(), commands.end());
        return proven ? m_guard.seal(static_cast<multiplayer::LinkId>(m_peer - m_host->peers), datagram) : datagram;
    }

    // Sends a datagram as it is. May be called from any thread.
    void sendRaw(const multiplayer::Bytes& datagram) const {
        const ENetBuffer buffer{const_cast<std::uint8_t*>(datagram.data()), datagram.size()};
        enet_socket_send(m_host->socket, &m_otherEnd, &buffer, 1);
    }

    void sendDatagram(multiplayer::ByteView commands) { sendRaw(framed(commands)); }

    void service() {
        const multiplayer::LinkGuard::Scope scope(m_guard);
        for (ENetEvent event; enet_host_service(m_host, &event, 0) > 0;) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                m_peer = event.peer;
                m_otherEnd = event.peer->address;
                connected = true;
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                ++received;
                lastReceived.assign(event.packet->data, event.packet->data + event.packet->dataLength);
                enet_packet_destroy(event.packet);
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                droppedFor = static_cast<multiplayer::Error>(event.data);
            }
        }
    }

    bool connected = false;
    int received = 0;
    multiplayer::Bytes lastReceived;
    std::optional<multiplayer::Error> droppedFor;

private:
    static inline const ENetAddress kAnyLoopbackPort{*multiplayer::parseHostAddress(multiplayer::kDefaultHost), 0};

    static ENetHost* create(const ENetAddress* address) {
        return enet_initialize() == 0 ? enet_host_create(address, 1, 1, 0, 0) : nullptr;
    }

    static ENetHost* createFrom(multiplayer::HostAddress from) {
        const ENetAddress local{from, 0};
        return create(from != 0 ? &local : nullptr);
    }

    ENetHost* m_host;
    multiplayer::LinkGuard m_guard;
    ENetPeer* m_peer = nullptr;
    ENetAddress m_otherEnd{};
};
