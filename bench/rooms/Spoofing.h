#pragma once

#include "UdpRelay.h"
#include "multiplayer/Transport.h"

#include <netinet/in.h>

#include <chrono>
#include <optional>
#include <string>

// What a stranger on the same loopback does with datagrams of other people's links: reads them on their way and
// sends new ones under their address and port. Both take root or CAP_NET_RAW.

// Sends UDP datagrams with any source address and port, writing the IP header itself.
class SpoofingSocket {
public:
    // Throws std::runtime_error, saying why, when the socket cannot be opened.
    SpoofingSocket();
    ~SpoofingSocket();
    SpoofingSocket(const SpoofingSocket&) = delete;
    SpoofingSocket& operator=(const SpoofingSocket&) = delete;

    // Whether the whole datagram went out.
    bool send(const sockaddr_in& from, const sockaddr_in& to, multiplayer::ByteView payload) const;

private:
    int m_socket = -1;
};

// A UDP datagram seen on the loopback interface.
struct Captured {
    sockaddr_in from{};
    sockaddr_in to{};
    multiplayer::Bytes payload;
};

// Reads copies of the UDP datagrams that one address sends on the loopback interface, from the moment it is made.
class LoopbackCapture {
public:
    // Throws std::runtime_error, saying why, when the capture cannot be opened.
    explicit LoopbackCapture(multiplayer::HostAddress from);
    ~LoopbackCapture();
    LoopbackCapture(const LoopbackCapture&) = delete;
    LoopbackCapture& operator=(const LoopbackCapture&) = delete;

    // The next one, if one comes before the deadline.
    std::optional<Captured> next(std::chrono::steady_clock::time_point deadline) const;

private:
    int m_socket = -1;
};
