/*
 * Passes datagrams between one client and a server on a thread that starts at the end of the
 * constructor and is joined in the destructor. The client sends to one socket, the other is
 * connected to the server, and `relay` copies between the two. While it runs, the caller steers
 * the thread through the atomic cut flag, which nothing sets back.
 */
#include "PathCutter.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

sockaddr_in loopbackAddress(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

int boundSocket() {
    const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopbackAddress(0);
    if (socket < 0 || bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("cannot open a socket for the path");
    return socket;
}

std::uint16_t portOf(int socket) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

} // namespace

PathCutter::PathCutter(const multiplayer::Endpoint& server)
    : m_clientSide(boundSocket()),
      m_serverSide(boundSocket()), m_endpoint{multiplayer::kDefaultHost, portOf(m_clientSide)} {
    const sockaddr_in to = loopbackAddress(server.port);
    // Connecting a UDP socket sends nothing: it fixes where `send` goes and lets in only datagrams
    // from that address. Of the server's endpoint just the port counts, as the host is taken to be
    // loopback.
    if (connect(m_serverSide, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0)
        throw std::runtime_error("cannot aim the path at the server");
    m_thread = std::jthread([this](std::stop_token stop) { relay(stop); });
}

PathCutter::~PathCutter() {
    m_thread.request_stop();
    // The thread polls both sockets, so it has to end before they are closed.
    m_thread.join();
    close(m_clientSide);
    close(m_serverSide);
}

void PathCutter::relay(std::stop_token stop) {
    sockaddr_in client{};
    bool known = false;
    std::uint8_t datagram[65536];
    while (!stop.stop_requested()) {
        pollfd sockets[2] = {{m_clientSide, POLLIN, 0}, {m_serverSide, POLLIN, 0}};
        // The limit of 10 ms is what lets a stop request be noticed on a quiet path.
        if (poll(sockets, 2, 10) <= 0)
            continue;
        if (sockets[0].revents & POLLIN) {
            socklen_t length = sizeof client;
            const auto size =
                recvfrom(m_clientSide, datagram, sizeof datagram, 0, reinterpret_cast<sockaddr*>(&client), &length);
            known = true;
            if (size >= 0 && !m_cut)
                send(m_serverSide, datagram, static_cast<std::size_t>(size), 0);
        }
        if (sockets[1].revents & POLLIN) {
            const auto size = recv(m_serverSide, datagram, sizeof datagram, 0);
            // Until the client has sent something, there is no address to answer to. Once cut,
            // datagrams are still read and then dropped, so they do not pile up in the socket.
            if (size >= 0 && known && !m_cut)
                sendto(m_clientSide, datagram, static_cast<std::size_t>(size), 0,
                       reinterpret_cast<const sockaddr*>(&client), sizeof client);
        }
    }
}
