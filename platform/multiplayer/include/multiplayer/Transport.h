#pragma once

#include "multiplayer/Identity.h"
#include "multiplayer/Types.h"

#include <chrono>
#include <memory>

namespace multiplayer {

// An IPv4 address in network byte order.
using HostAddress = std::uint32_t;

// Reads a dotted address; never blocks.
std::optional<HostAddress> parseHostAddress(const std::string& host);
// Also looks names up, which can take many seconds.
std::optional<HostAddress> resolveHost(const std::string& host);

// Names a link while it is open. A later link may get the same id.
using LinkId = std::size_t;

// Reliable, ordered packets over one UDP socket, for both ends of a connection. Every datagram is encrypted under keys
// that the two ends agree as the link opens, proves that it comes from the other end of its link, and is dropped when
// replayed (see LinkGuard.h in the sources): whoever reads the path cannot read a link, and a stranger who knows a
// player's address and port can neither end, slow nor join that player's link. A connect takes a slot only once its
// sender has shown that it hears at its address. A client that knows the server's identity key talks to nobody else.
//
// A transport, and the handler it calls, are used from one thread at a time.
class Transport {
public:
    static constexpr std::size_t kMaxLinks = 4095;
    // All clients share the server's socket, so it asks for a large receive buffer; the system may grant less.
    static constexpr std::size_t kServerReceiveBuffer = 4 * 1024 * 1024;
    // A link whose other end is not heard for this long is closed: longer than the outages of a phone's network,
    // which leave the resends of both ends coming at least twice a second. Idle links are kept alive by `poll`. A link
    // whose other end is heard but leaves what it is sent unacknowledged for as long is closed too.
    static constexpr std::chrono::milliseconds kSilenceLimit{8000};

    class Handler {
    public:
        virtual ~Handler() = default;
        virtual void linkOpened(LinkId link) = 0;
        virtual void packetReceived(LinkId link, ByteView packet) = 0;
        // The other end broke a bound of the link: it sent a packet larger than a link takes, more commands than a
        // link serves, or more than a link holds while they wait for a missing one, or its stream waited for a missing
        // part for seconds while the other end was heard. Nothing after that is delivered, as packets arrive in
        // order: the link is of no further use. Datagrams that do not prove their link never count toward a bound.
        virtual void packetRefused(LinkId link) = 0;
        // The reason is the one the other end gave, or `Error::ConnectionLost`.
        virtual void linkClosed(LinkId link, Error reason) = 0;
        // A dialled link was answered by a server that showed another identity than the one it was to prove. The link
        // goes on waiting for the true server, once; nothing more follows from this answer.
        virtual void serverUnproven(LinkId /*link*/) {}
    };

    // The one link of a transport made by `dial`.
    static constexpr LinkId kDialledLink = 0;

    // Port 0 picks a free one. Null when the address cannot be bound. Gives one address, which may stand for many
    // players, a slot while at least as many stay free as it then holds, and always up to four. Frees a link that has
    // not finished opening within about six seconds, or sooner when every slot is taken and another asks to open. A
    // link follows its other end to a new address or port.
    // Clients that were given the public half of `identity` take this server for their own.
    static std::unique_ptr<Transport> listen(HostAddress address, std::uint16_t port, const Identity& identity);
    // Starts to open a link, from `from` unless that is 0 (any address); `poll` reports it opened or closed. Null when
    // no socket is to be had. With `serverKey`, only a server that proves that identity is answered.
    static std::unique_ptr<Transport> dial(HostAddress address, std::uint16_t port, HostAddress from = 0,
                                           std::optional<PublicKey> serverKey = std::nullopt);

    virtual ~Transport() = default;

    virtual std::uint16_t port() const = 0;
    // What the system granted for the socket's receive buffer, in bytes; 0 when it does not say.
    virtual std::size_t receiveBuffer() const = 0;
    // Where the other end of an open link sends from now.
    virtual HostAddress addressOf(LinkId link) const = 0;
    // How long ago the other end of an open link was last heard; a client whose server falls silent is told here
    // well before the link closes, at `kSilenceLimit`.
    virtual std::chrono::milliseconds silence(LinkId link) const = 0;
    // Sends what is queued and reports what arrived, waiting at most `wait` for the first of it.
    // The handler may call anything here but `poll` and the destructor.
    virtual void poll(Handler& handler, std::chrono::milliseconds wait) = 0;
    // Queues a packet; false when the link is not open or too much is still undelivered on it.
    virtual bool send(LinkId link, ByteView packet) = 0;
    virtual void flush() = 0;
    // Closes an open link once its queued packets are delivered; `linkClosed` follows.
    virtual void close(LinkId link) = 0;
    // Closes a link at once, with a single unconfirmed notice to the other end; no `linkClosed` follows.
    virtual void abort(LinkId link, Error reason) = 0;
};

} // namespace multiplayer
