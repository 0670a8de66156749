#pragma once

#include "multiplayer/Endpoint.h"
#include "multiplayer/Identity.h"

#include <chrono>
#include <functional>
#include <memory>

namespace rooms {

// The match server: pairs clients in rooms of two and relays their events. It has no thread of its own. It lets a
// client go that neither searches nor sits in a room for ten seconds, and a room whose players send each other no
// event within half a minute of meeting; both sooner when nearly every slot is taken.
class Server {
public:
    using Log = std::function<void(const std::string& line)>;

    // A client may send this many messages a second, three times what the game can, and save up for a burst.
    static constexpr int kMessagesPerSecond = 60;
    static constexpr int kMessageBurst = 120;

    // Logs "listening on HOST:PORT" first. Throws std::runtime_error when it cannot listen there. Clients that were
    // given the public half of `identity` take this server for their own.
    Server(const multiplayer::Endpoint& endpoint, Log log,
           const multiplayer::Identity& identity = multiplayer::Identity::generate());
    // Tells every client that the server stopped.
    ~Server();

    // Where clients reach this server, with the port it got if 0 was asked for.
    multiplayer::Endpoint endpoint() const;
    // Serves what has arrived, waiting at most `wait` for it.
    void poll(std::chrono::milliseconds wait);

private:
    class Relay;
    std::unique_ptr<Relay> m_relay;
};

} // namespace rooms
