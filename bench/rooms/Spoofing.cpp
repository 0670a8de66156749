#include "Spoofing.h"

#include <arpa/inet.h>
#include <linux/filter.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <netinet/ip.h>
#include <netinet/udp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

std::runtime_error failure(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

constexpr std::size_t kLargestPacket = 65536;

} // namespace

SpoofingSocket::SpoofingSocket() : m_socket(socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_RAW)) {
    if (m_socket < 0)
        throw failure("cannot open a raw socket to send under other addresses (it takes root or CAP_NET_RAW)");
}

SpoofingSocket::~SpoofingSocket() {
    close(m_socket);
}

bool SpoofingSocket::send(const sockaddr_in& from, const sockaddr_in& to, multiplayer::ByteView payload) const {
    multiplayer::Bytes packet(sizeof(iphdr) + sizeof(udphdr) + payload.size());
    iphdr ip{};
    ip.version = 4;
    ip.ihl = sizeof ip / 4;
    ip.ttl = 64;
    ip.protocol = IPPROTO_UDP;
    ip.saddr = from.sin_addr.s_addr;
    ip.daddr = to.sin_addr.s_addr;
    // The kernel fills in the total length, the identification and the header's checksum.
    udphdr udp{};
    udp.source = from.sin_port;
    udp.dest = to.sin_port;
    udp.len = htons(static_cast<std::uint16_t>(sizeof udp + payload.size()));
    // A checksum of 0 says that the datagram has none, which IPv4 allows.
    std::memcpy(packet.data(), &ip, sizeof ip);
    std::memcpy(packet.data() + sizeof ip, &udp, sizeof udp);
    std::memcpy(packet.data() + sizeof ip + sizeof udp, payload.data(), payload.size());
    const ssize_t sent =
        sendto(m_socket, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    return sent == static_cast<ssize_t>(packet.size());
}

LoopbackCapture::LoopbackCapture(multiplayer::HostAddress from)
    : m_socket(socket(AF_PACKET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
    if (m_socket < 0)
        throw failure("cannot open a packet socket to read the loopback (it takes root or CAP_NET_RAW)");
    // The filter is in place before the socket is bound, so that nothing of other addresses gets in: it keeps the
    // IPv4 packets whose source is `from`.
    sock_filter code[] = {
        {BPF_LD | BPF_W | BPF_ABS, 0, 0, offsetof(iphdr, saddr)},
        {BPF_JMP | BPF_JEQ | BPF_K, 0, 1, ntohl(from)},
        {BPF_RET | BPF_K, 0, 0, kLargestPacket},
        {BPF_RET | BPF_K, 0, 0, 0},
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(code)), code};
    sockaddr_ll loopback{};
    loopback.sll_family = AF_PACKET;
    loopback.sll_protocol = htons(ETH_P_IP);
    loopback.sll_ifindex = static_cast<int>(if_nametoindex("lo"));
    if (setsockopt(m_socket, SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program) != 0 ||
        bind(m_socket, reinterpret_cast<const sockaddr*>(&loopback), sizeof loopback) != 0) {
        close(m_socket);
        throw failure("cannot read the loopback interface");
    }
}

LoopbackCapture::~LoopbackCapture() {
    close(m_socket);
}

std::optional<Captured> LoopbackCapture::next(std::chrono::steady_clock::time_point deadline) const {
    multiplayer::Bytes packet(kLargestPacket);
    for (;;) {
        sockaddr_ll link{};
        socklen_t size = sizeof link;
        const ssize_t got =
            recvfrom(m_socket, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&link), &size);
        if (got < 0) {
            const auto left = deadline - std::chrono::steady_clock::now();
            if (left <= left.zero())
                return std::nullopt;
            pollfd waiting{m_socket, POLLIN, 0};
            poll(&waiting, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
            continue;
        }
        // Loopback shows each packet twice: going out and coming in.
        if (link.sll_pkttype == PACKET_OUTGOING || static_cast<std::size_t>(got) < sizeof(iphdr))
            continue;
        iphdr ip;
        std::memcpy(&ip, packet.data(), sizeof ip);
        const std::size_t headerSize = ip.ihl * 4u;
        if (ip.protocol != IPPROTO_UDP || static_cast<std::size_t>(got) < headerSize + sizeof(udphdr))
            continue;
        udphdr udp;
        std::memcpy(&udp, packet.data() + headerSize, sizeof udp);
        const std::size_t end = std::min<std::size_t>(got, headerSize + ntohs(udp.len));
        if (end < headerSize + sizeof udp)
            continue;
        Captured captured{socketAddress(ip.saddr, ntohs(udp.source)), socketAddress(ip.daddr, ntohs(udp.dest)), {}};
        captured.payload.assign(packet.begin() + static_cast<std::ptrdiff_t>(headerSize + sizeof udp),
                                packet.begin() + static_cast<std::ptrdiff_t>(end));
        return captured;
    }
}
