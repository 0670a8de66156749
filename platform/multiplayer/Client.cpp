/*
 * Holds at most one `Connection` and forwards the game's calls to it. The operations return false
 * at once when there is no connection or its state does not allow them; their outcome arrives
 * later through the listener, from within `service`, which must therefore be called regularly.
 */
#include "multiplayer/Client.h"

#include "Connection.h"

namespace multiplayer {

Client::Client(Listener& listener, std::string appId, std::string appVersion)
    : m_listener(listener), m_appId(std::move(appId)), m_appVersion(std::move(appVersion)) {}

Client::~Client() = default;

// Refused until `service` has cleared away the previous connection, even if `disconnect` was
// already called.
bool Client::connect(const ConnectOptions& options) {
    if (m_connection)
        return false;
    wire::Hello hello{wire::kProtocolVersion, m_appId, m_appVersion, options.userId, options.userName};
    m_connection = std::make_unique<Connection>(m_listener, options, std::move(hello));
    return true;
}

void Client::disconnect() {
    if (m_connection)
        m_connection->disconnect();
}

void Client::service() {
    if (!m_connection)
        return;
    m_connection->service();
    if (m_connection->hasEnded()) {
        // Dropped before the listener is told, so that it may call `connect` again from
        // `disconnectReturn`.
        m_connection.reset();
        m_listener.disconnectReturn();
    }
}

bool Client::opJoinRandomOrCreateRoom() {
    return opCreateRoom({});
}

bool Client::opJoinRandomRoom(const std::string& lobby, std::string_view filter) {
    // A filter that does not parse fails here, with nothing sent and the state unchanged.
    const auto range = RoomFilter::parse(filter);
    return range && m_connection &&
           m_connection->request(State::Connected, wire::JoinFiltered{lobby, *range}, State::Joining);
}

bool Client::opCreateRoom(const RoomOptions& options) {
    return m_connection && m_connection->request(State::Connected, wire::JoinOrCreate{options}, State::Joining);
}

bool Client::opLeaveRoom() {
    return m_connection && m_connection->request(State::InRoom, wire::Leave{}, State::Leaving);
}

bool Client::opRaiseEvent(std::uint8_t eventCode, ByteView payload) {
    const wire::Event event{eventCode, Bytes(payload.begin(), payload.end())};
    return m_connection && m_connection->request(State::InRoom, event, State::InRoom);
}

std::chrono::milliseconds Client::getServerSilence() const {
    return m_connection ? m_connection->silence() : std::chrono::milliseconds::zero();
}

Client::State Client::getState() const {
    return m_connection ? m_connection->state() : State::Disconnected;
}

bool Client::getIsInRoom() const {
    // A leave under way still counts as being in the room, until the server confirms it.
    return getState() == State::InRoom || getState() == State::Leaving;
}

} // namespace multiplayer
