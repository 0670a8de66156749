#pragma once

#include "multiplayer/Endpoint.h"
#include "multiplayer/Transport.h"

#include <enet/enet.h>

// One end of a link on bare ENet, which sends packets of any size, unlike the game's own transport.
class BareHost {
public:
    // Listens on a free loopback port for one link.
    BareHost() : m_host(create(&kAnyLoopbackPort)) {}
    // Dials the server.
    explicit BareHost(const multiplayer::Endpoint& server) : m_host(create(nullptr)) {
        const ENetAddress address{*multiplayer::parseHostAddress(server.host), server.port};
        m_peer = enet_host_connect(m_host, &address, 1, 0);
    }
    ~BareHost() { enet_host_destroy(m_host); }
    BareHost(const BareHost&) = delete;
    BareHost& operator=(const BareHost&) = delete;

    multiplayer::Endpoint endpoint() const { return {multiplayer::kDefaultHost, m_host->address.port}; }

    void send(const multiplayer::Bytes& bytes) {
        enet_peer_send(m_peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(m_host);
    }

    void service() {
        for (ENetEvent event; enet_host_service(m_host, &event, 0) > 0;) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                m_peer = event.peer;
                connected = true;
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                ++received;
                enet_packet_destroy(event.packet);
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                droppedFor = static_cast<multiplayer::Error>(event.data);
            }
        }
    }

    bool connected = false;
    int received = 0;
    std::optional<multiplayer::Error> droppedFor;

private:
    static inline const ENetAddress kAnyLoopbackPort{*multiplayer::parseHostAddress(multiplayer::kDefaultHost), 0};

    static ENetHost* create(const ENetAddress* address) {
        return enet_initialize() == 0 ? enet_host_create(address, 1, 1, 0, 0) : nullptr;
    }

    ENetHost* m_host;
    ENetPeer* m_peer = nullptr;
};
