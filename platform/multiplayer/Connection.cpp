/*
 * Carries one link through its states: Connecting while the host is looked up, dialled and
 * greeted, then Connected, Joining, InRoom and Leaving, and at last Disconnecting. `service`
 * drives it all by polling the transport, whose callbacks decode packets and pass them to the
 * `handle` overloads. Those check the state, move it on and only then call the listener, so that
 * the listener can make its next request from inside the callback. Failures go through `fail`,
 * which ends the link before reporting.
 */
#include "Connection.h"

#include <system_error>
#include <thread>
#include <utility>

namespace multiplayer {
namespace {

constexpr LinkId kLink = Transport::kDialledLink;
// Long enough for a few round trips on a path that loses a quarter of its datagrams, and well within the time that
// the player waits for a match before Cancel.
constexpr std::chrono::seconds kConnectTimeout{10};

// A name lookup cannot be cancelled, so it gets a thread that nobody has to wait for.
std::future<std::optional<HostAddress>> lookUp(const std::string& host) {
    std::promise<std::optional<HostAddress>> known;
    const auto numeric = parseHostAddress(host);
    // Set even when `host` is not numeric: the empty result is then what the caller gets if no
    // thread can be started.
    known.set_value(numeric);
    if (numeric)
        return known.get_future();

    // Holds its own copy of the name, as the thread may outlive the connection. Unlike one from
    // `std::async`, this task's future does not block when destroyed.
    std::packaged_task lookup([host] { return resolveHost(host); });
    auto result = lookup.get_future();
    try {
        std::thread(std::move(lookup)).detach();
    } catch (const std::system_error&) {
        return known.get_future();
    }
    return result;
}

} // namespace

// The deadline starts here, so it covers the lookup and the dialling as well as the wait for the
// server's welcome.
Client::Connection::Connection(Listener& listener, const ConnectOptions& options, wire::Hello hello)
    : m_listener(listener), m_hello(std::move(hello)), m_server(options.server), m_serverKey(options.serverKey),
      m_from(options.localHost.empty() ? std::optional<HostAddress>(0) : parseHostAddress(options.localHost)),
      m_address(lookUp(options.server.host)), m_connectDeadline(Clock::now() + kConnectTimeout) {}

Client::Connection::~Connection() {
    hangUp();
}

void Client::Connection::service() {
    if (!m_ended && !m_transport)
        dialOnceResolved();
    if (!m_ended && m_transport)
        m_transport->poll(*this, std::chrono::milliseconds::zero());
    // `fail` leaves the Connecting state, so the timeout is reported only once.
    if (m_state == State::Connecting && Clock::now() > m_connectDeadline)
        fail(&Listener::connectReturn, Error::Unreachable);
}

std::chrono::milliseconds Client::Connection::silence() const {
    return m_transport && !m_ended ? m_transport->silence(kLink) : std::chrono::milliseconds::zero();
}

bool Client::Connection::request(State required, const wire::Message& message, State next) {
    // A refused or unsent message leaves the state as it was. `send` uses the transport unchecked,
    // which holds because the states that requests ask for come only after a welcome.
    if (m_state != required || !send(message))
        return false;
    m_state = next;
    m_searching = std::holds_alternative<wire::JoinFiltered>(message);
    return true;
}

void Client::Connection::disconnect() {
    // Without a welcome there is nothing to close in good order, so the run ends at once and
    // unreported. Otherwise it stays alive until `linkClosed`, which `fail` then keeps silent.
    if (m_state == State::Connecting) {
        hangUp();
    } else if (m_state != State::Disconnecting) {
        m_state = State::Disconnecting;
        m_transport->close(kLink);
    }
}

void Client::Connection::dialOnceResolved() {
    if (m_address.wait_for(std::chrono::seconds::zero()) != std::future_status::ready)
        return;
    // `get` may be called only once on a future. That holds, as afterwards there is either a
    // transport or an ended connection, and `service` comes here for neither.
    if (const auto address = m_address.get(); address && m_from)
        m_transport = Transport::dial(*address, m_server.port, *m_from, m_serverKey);
    if (!m_transport)
        fail(&Listener::connectReturn, Error::Unreachable);
}

bool Client::Connection::send(const wire::Message& message) {
    const auto packet = wire::encode(message);
    if (!packet || !m_transport->send(kLink, *packet))
        return false;
    m_transport->flush();
    return true;
}

// The transport stays, because this may run inside its `poll`.
void Client::Connection::hangUp() {
    if (m_transport)
        m_transport->abort(kLink, Error::None);
    // Makes `packetReceived` drop whatever else the current poll still delivers.
    m_state = State::Disconnecting;
    m_ended = true;
}

void Client::Connection::fail(Report report, Error error) {
    // Read first, since `hangUp` overwrites it. While connecting, the error goes to
    // `connectReturn` whatever `report` says; after a disconnect it goes nowhere.
    const State before = m_state;
    hangUp();
    if (before == State::Connecting)
        m_listener.connectReturn(error);
    else if (before != State::Disconnecting)
        (m_listener.*report)(error);
}

void Client::Connection::linkOpened(LinkId) {
    // The state stays Connecting until the server answers this with a `Welcome`.
    if (!send(m_hello))
        fail(&Listener::connectReturn, Error::InvalidMessage);
}

void Client::Connection::packetReceived(LinkId, ByteView packet) {
    if (m_state == State::Disconnecting)
        return;
    const auto message = wire::decode(packet);
    // Message types without a handler of their own reach the catch-all overload, which returns
    // false, and so end the link.
    if (!message || !std::visit([this](const auto& body) { return handle(body); }, *message))
        fail(&Listener::clientErrorReturn, Error::InvalidMessage);
}

// Whatever the state, as the link can no longer carry even the end of a leave.
void Client::Connection::packetRefused(LinkId) {
    fail(&Listener::clientErrorReturn, Error::InvalidMessage);
}

void Client::Connection::linkClosed(LinkId, Error reason) {
    if (reason != Error::ConnectionLost)
        fail(&Listener::serverErrorReturn, reason);
    else
        fail(&Listener::connectionErrorReturn, m_state == State::Connecting ? Error::Unreachable : reason);
}

// The player is told no more than for a server that does not answer, which is what this one is to it.
void Client::Connection::serverUnproven(LinkId) {
    // Changes no state: if nothing else happens, the deadline in `service` reports Unreachable.
    m_listener.warningReturn("the server at " + m_server.toString() +
                             " did not prove the identity key that this game was given, so it is not answered");
}

bool Client::Connection::handle(const wire::Welcome&) {
    if (!advance(State::Connecting, State::Connected))
        return false;
    m_listener.connectReturn(Error::None);
    return true;
}

bool Client::Connection::handle(const wire::NoMatch&) {
    // Valid only as the answer to a filtered join; the flag may stay set, since the next request
    // overwrites it.
    if (!m_searching || !advance(State::Joining, State::Connected))
        return false;
    m_listener.joinRandomRoomReturn(Error::NoMatchFound);
    return true;
}

bool Client::Connection::handle(const wire::PlayerJoined& message) {
    // The first one while Joining is the player's own entry, later ones are further joins. One
    // that crosses with a leave is accepted but not reported.
    if (!advance(State::Joining, State::InRoom) && m_state != State::InRoom)
        return m_state == State::Leaving;
    // Cleared on first use, so later joins reach only `joinRoomEventAction`.
    if (std::exchange(m_searching, false))
        m_listener.joinRandomRoomReturn(Error::None);
    // The listener may just have left.
    if (m_state == State::InRoom)
        m_listener.joinRoomEventAction(message.playerCount);
    return true;
}

bool Client::Connection::handle(const wire::Event& message) {
    // Events may still arrive after a leave was sent; they are dropped without failing the link.
    if (m_state != State::InRoom)
        return m_state == State::Leaving;
    m_listener.customEventAction(message.code, message.payload);
    return true;
}

bool Client::Connection::handle(const wire::PlayerLeft&) {
    if (m_state != State::InRoom)
        return m_state == State::Leaving;
    m_listener.leaveRoomEventAction();
    return true;
}

bool Client::Connection::handle(const wire::Left&) {
    if (!advance(State::Leaving, State::Connected))
        return false;
    m_listener.leaveRoomReturn();
    return true;
}

bool Client::Connection::advance(State from, State to) {
    if (m_state != from)
        return false;
    m_state = to;
    return true;
}

} // namespace multiplayer
