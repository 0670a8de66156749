/*
 * Forwards its calls to the Relay, the one member of Server.
 */
#include "rooms/Server.h"

#include "Relay.h"

namespace rooms {

Server::Server(const multiplayer::Endpoint& endpoint, Log log, const multiplayer::Identity& identity)
    : m_relay(std::make_unique<Relay>(endpoint, std::move(log), identity)) {}

// Defined here because unique_ptr can delete a Relay only where its type is complete.
Server::~Server() = default;

multiplayer::Endpoint Server::endpoint() const {
    return m_relay->endpoint();
}

void Server::poll(std::chrono::milliseconds wait) {
    m_relay->poll(wait);
}

} // namespace rooms
