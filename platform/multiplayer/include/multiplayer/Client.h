#pragma once

#include "multiplayer/Endpoint.h"
#include "multiplayer/Identity.h"
#include "multiplayer/Types.h"

#include <chrono>
#include <memory>

namespace multiplayer {

// What a `Client` reports. Every call is made from inside `Client::service`, and may use the client but neither
// service nor destroy it.
class Listener {
public:
    virtual ~Listener() = default;

    // The outcome of `connect`.
    virtual void connectReturn(Error) {}
    // The server fell silent.
    virtual void connectionErrorReturn(Error) {}
    // The server sent something this client cannot follow.
    virtual void clientErrorReturn(Error) {}
    // The server stopped, or sent this client away.
    virtual void serverErrorReturn(Error) {}
    // The last call of every connection, asked for or not: it also follows each of the failures above.
    virtual void disconnectReturn() {}
    // Something for the log that the player is not told, such as a server that could not prove its identity.
    virtual void warningReturn(const std::string& /*line*/) {}

    // The outcome of `opJoinRandomRoom`.
    virtual void joinRandomRoomReturn(Error) {}
    // This player or another one entered the room.
    virtual void joinRoomEventAction(int /*playerCount*/) {}
    // The other player left or lost the connection. Nobody else will be seated in this room.
    virtual void leaveRoomEventAction() {}
    // An event raised by the other player. The payload is valid during the call only.
    virtual void customEventAction(std::uint8_t /*eventCode*/, ByteView /*payload*/) {}
    virtual void leaveRoomReturn() {}
};

struct ConnectOptions {
    Endpoint server;
    std::string userId;
    std::string userName;
    // The dotted address to send from; any when empty. The server takes only a few players from one address.
    std::string localHost;
    // The server's identity key, as it prints it at its start. With it, a server that cannot prove that key is never
    // answered, and the connect ends as for an unreachable one. Without it, the link is encrypted against anyone who
    // only reads the path, but whoever sits on it from the first datagram on could pose as the server.
    std::optional<PublicKey> serverKey;
};

// One player's connection to the match server, which pairs players of the same application id and version.
//
// No call waits for the network, and only one thread at a time may use a client. An operation returns false, and
// changes nothing, when it does not suit the state or its arguments break the limits of Types.h.
class Client {
public:
    enum class State { Disconnected, Connecting, Connected, Joining, InRoom, Leaving, Disconnecting };

    // The listener must outlive the client.
    Client(Listener& listener, std::string appId, std::string appVersion);
    // Hangs up without calling the listener.
    ~Client();

    // False only while another connection is under way; every other failure goes to `connectReturn`.
    bool connect(const ConnectOptions& options);
    // Delivers the events raised so far and hangs up. Only `disconnectReturn` is reported from here on.
    void disconnect();
    // Moves the traffic and runs the listener. Each end gives the other up after eight silent seconds, so call this
    // several times a second.
    void service();

    // Joins whoever waits in the default lobby, or opens a room there and waits.
    bool opJoinRandomOrCreateRoom();
    // Joins the longest-waiting room of the lobby that passes the filter (see `RoomFilter::parse`).
    bool opJoinRandomRoom(const std::string& lobby, std::string_view filter);
    // Opens a room and waits. Should a room with the very same options be waiting by then, it is joined instead:
    // two players whose searches failed at the same moment would otherwise never meet.
    bool opCreateRoom(const RoomOptions& options);
    // From here on nothing more is reported from the room, and `opRaiseEvent` is refused.
    bool opLeaveRoom();
    // Sends an event to the other player, reliably and in order.
    bool opRaiseEvent(std::uint8_t eventCode, ByteView payload);

    State getState() const;
    // How long ago the server was last heard, zero while there is no connection. A player whose own network fails
    // sees this grow until `connectionErrorReturn`; one whose opponent's network fails hears from the server as
    // usual, and then `leaveRoomEventAction`.
    std::chrono::milliseconds getServerSilence() const;
    // True until the server has confirmed a leave.
    bool getIsInRoom() const;

private:
    class Connection;

    Listener& m_listener;
    std::string m_appId;
    std::string m_appVersion;
    std::unique_ptr<Connection> m_connection;
};

} // namespace multiplayer
