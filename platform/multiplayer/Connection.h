#pragma once

#include "multiplayer/Client.h"
#include "multiplayer/Transport.h"
#include "multiplayer/Wire.h"

#include <future>

namespace multiplayer {

// One run of a client, from looking the server up to the end of the link.
class Client::Connection final : private Transport::Handler {
public:
    Connection(Listener& listener, const ConnectOptions& options, wire::Hello hello);
    ~Connection() override;

    State state() const { return m_state; }
    // Once true, nothing is left to report but `disconnectReturn`.
    bool hasEnded() const { return m_ended; }

    void service();
    std::chrono::milliseconds silence() const;
    // Sends the message and enters `next`, provided the state is `required`.
    bool request(State required, const wire::Message& message, State next);
    void disconnect();

private:
    using Clock = std::chrono::steady_clock;
    using Report = void (Listener::*)(Error);

    void dialOnceResolved();
    bool send(const wire::Message& message);
    void hangUp();
    void fail(Report report, Error error);

    void linkOpened(LinkId link) override;
    void packetReceived(LinkId link, ByteView packet) override;
    void packetRefused(LinkId link) override;
    void linkClosed(LinkId link, Error reason) override;
    void serverUnproven(LinkId link) override;

    // Each returns false when the message does not suit the state.
    bool handle(const wire::Welcome&);
    bool handle(const wire::NoMatch&);
    bool handle(const wire::PlayerJoined& message);
    bool handle(const wire::Event& message);
    bool handle(const wire::PlayerLeft&);
    bool handle(const wire::Left&);
    bool handle(const auto&) { return false; }

    bool advance(State from, State to);

    Listener& m_listener;
    wire::Hello m_hello;
    Endpoint m_server;
    std::optional<PublicKey> m_serverKey;
    // Unset when the local address given is not one.
    std::optional<HostAddress> m_from;
    std::future<std::optional<HostAddress>> m_address;
    Clock::time_point m_connectDeadline;
    std::unique_ptr<Transport> m_transport;
    State m_state = State::Connecting;
    bool m_ended = false;
    // Whether the join under way is one whose outcome goes to `joinRandomRoomReturn`.
    bool m_searching = false;
};

} // namespace multiplayer
