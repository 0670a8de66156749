#include "multiplayer/LinkGuard.h"

#include <enet/enet.h>

#include <cstring>
#include <random>
#include <utility>

namespace multiplayer {
namespace {

thread_local LinkGuard* t_pActive = nullptr;

// A challenge is answered within a few round trips; a connect sealed with an older one gets a new challenge.
constexpr std::uint32_t kChallengeLifeSeconds = 30;
// What a server sends in answer to a connect that is not sealed: a marker no ENet header begins with, the connect id,
// the time of the challenge, and the key.
constexpr std::uint8_t kChallengeMarker[4] = {0xFF, 0xFF, 'K', 'C'};
constexpr std::size_t kChallengeSize = sizeof kChallengeMarker + 4 + 4 + 16;
// ENet's header with its sending time, the checksum field, and the command.
constexpr std::size_t kConnectSize = sizeof(ENetProtocolHeader) + sizeof(enet_uint32) + sizeof(ENetProtocolConnect);
constexpr std::size_t kIssuedSize = sizeof(std::uint32_t);
constexpr unsigned kPeerIdMask = ~unsigned{ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK} & 0xFFFF;

// Which end sealed a datagram, so that one sent to a client cannot be turned back to it as its own.
constexpr std::uint8_t kFromClient = 0;
constexpr std::uint8_t kFromServer = 1;

// SipHash-2-4, fed in pieces.
class SipHash {
public:
    SipHash(std::uint64_t k0, std::uint64_t k1)
        : m_v{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
              k1 ^ 0x7465646279746573ULL} {}

    SipHash& add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        m_total += size;
        for (; size > 0 && m_filled != 0; --size)
            addByte(*bytes++);
        for (; size >= 8; size -= 8, bytes += 8) {
            std::uint64_t word = 0;
            for (int i = 7; i >= 0; --i)
                word = (word << 8) | bytes[i];
            compress(word);
        }
        for (; size > 0; --size)
            addByte(*bytes++);
        return *this;
    }

    std::uint64_t finish() {
        compress(m_block | (std::uint64_t{m_total & 0xFF} << 56));
        m_v[2] ^= 0xFF;
        for (int i = 0; i < 4; ++i)
            round();
        return m_v[0] ^ m_v[1] ^ m_v[2] ^ m_v[3];
    }

private:
    static std::uint64_t rotate(std::uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }

    void addByte(std::uint8_t byte) {
        m_block |= std::uint64_t{byte} << (8 * m_filled);
        if (++m_filled == 8) {
            compress(m_block);
            m_block = 0;
            m_filled = 0;
        }
    }

    void round() {
        auto& [v0, v1, v2, v3] = m_v;
        v0 += v1, v1 = rotate(v1, 13), v1 ^= v0, v0 = rotate(v0, 32);
        v2 += v3, v3 = rotate(v3, 16), v3 ^= v2;
        v0 += v3, v3 = rotate(v3, 21), v3 ^= v0;
        v2 += v1, v1 = rotate(v1, 17), v1 ^= v2, v2 = rotate(v2, 32);
    }

    void compress(std::uint64_t word) {
        m_v[3] ^= word;
        round();
        round();
        m_v[0] ^= word;
    }

    std::array<std::uint64_t, 4> m_v;
    std::uint64_t m_block = 0;
    int m_filled = 0;
    std::size_t m_total = 0;
};

void putBig32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 3; i >= 0; --i, value >>= 8)
        at[i] = static_cast<std::uint8_t>(value);
}

std::uint32_t getBig32(const std::uint8_t* at) {
    return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) | at[3];
}

void putLittle64(std::uint8_t* at, std::uint64_t value) {
    for (int i = 0; i < 8; ++i, value >>= 8)
        at[i] = static_cast<std::uint8_t>(value);
}

std::uint64_t getLittle64(const std::uint8_t* at) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | at[i];
    return value;
}

std::uint16_t headerWord(ByteView datagram) {
    return static_cast<std::uint16_t>((datagram[0] << 8) | datagram[1]);
}

// ENet's header, the checksum field that holds the counter included; nothing for a datagram that ENet cannot read.
std::optional<std::size_t> headerSizeOf(ByteView datagram) {
    if (datagram.size() < 2 || (headerWord(datagram) & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED))
        return std::nullopt;
    const bool timed = headerWord(datagram) & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME;
    const std::size_t size = (timed ? sizeof(ENetProtocolHeader) : sizeof(enet_uint16)) + sizeof(enet_uint32);
    return datagram.size() >= size ? std::optional(size) : std::nullopt;
}

// Sent before the other end has a link id for us, which only a connect is.
bool isConnectHeader(ByteView datagram) {
    return (headerWord(datagram) & kPeerIdMask) == ENET_PROTOCOL_MAXIMUM_PEER_ID;
}

std::uint64_t random64() {
    thread_local std::random_device device;
    return (std::uint64_t{device()} << 32) | device();
}

} // namespace

struct LinkGuard::Link {
    Key key;
    bool keyed = false;
    std::atomic<std::uint32_t> sent{0};
    // The newest counter received, and which of the `kReplayWindow` before it were: bit n stands for newest - n.
    std::uint32_t newest = 0;
    std::uint64_t seen = 0;
    // From the start, for a client, which waits as long for the first answer as for any other.
    Clock::time_point heard = Clock::now();
    // The connect id, by which ENet names a server's link when it sends.
    std::uint32_t seed = 0;
};

struct LinkGuard::Hooks {
    // 1 tells ENet that the datagram is taken care of; 0 that it goes on to read it as usual.
    static int ENET_CALLBACK intercept(ENetHost* host, ENetEvent*) {
        LinkGuard* guard = t_pActive;
        return guard && &guard->m_host == host && guard->admit() ? 0 : 1;
    }

    // ENet checks what it receives with the same hook, on a buffer of its own; `admit` has checked it already.
    static enet_uint32 ENET_CALLBACK checksum(const ENetBuffer* buffers, std::size_t bufferCount) {
        LinkGuard* guard = t_pActive;
        if (!guard || buffers != guard->m_host.buffers)
            return 0;
        return guard->sealOutgoing(bufferCount);
    }
};

LinkGuard::Scope::Scope(LinkGuard& guard) : m_pPrevious(std::exchange(t_pActive, &guard)) {}

LinkGuard::Scope::~Scope() {
    t_pActive = m_pPrevious;
}

LinkGuard::LinkGuard(ENetHost& host, Role role, Screen* screen)
    : m_host(host), m_role(role), m_pScreen(screen), m_secret{random64(), random64()},
      m_links(std::make_unique<Link[]>(host.peerCount)) {
    // ENet draws connect ids from this; a forger who guessed one could answer a client's connect in the server's name.
    host.randomSeed = static_cast<enet_uint32>(random64());
    host.intercept = Hooks::intercept;
    host.checksum = Hooks::checksum;
    host.mtu -= static_cast<enet_uint32>(kIssuedSize + kTagSize);
}

LinkGuard::~LinkGuard() = default;

LinkGuard::Clock::time_point LinkGuard::lastHeard(LinkId link) const {
    return m_links[link].heard;
}

Bytes LinkGuard::seal(LinkId link, ByteView datagram) {
    Bytes sealed(datagram.begin(), datagram.end());
    Link& state = m_links[link];
    const auto headerSize = headerSizeOf(datagram);
    if (!state.keyed || !headerSize)
        return sealed;
    putBig32(sealed.data() + *headerSize - sizeof(enet_uint32), ++state.sent);
    if (isConnectHeader(sealed)) {
        sealed.resize(sealed.size() + kIssuedSize);
        putBig32(sealed.data() + sealed.size() - kIssuedSize, m_issued);
    }
    const std::uint8_t from = m_role == Role::Server ? kFromServer : kFromClient;
    const std::uint64_t tag =
        SipHash(state.key.k0, state.key.k1).add(&from, 1).add(sealed.data(), sealed.size()).finish();
    sealed.resize(sealed.size() + kTagSize);
    putLittle64(sealed.data() + sealed.size() - kTagSize, tag);
    return sealed;
}

bool LinkGuard::admit() {
    const ByteView datagram{m_host.receivedData, m_host.receivedDataLength};
    if (m_role == Role::Client && datagram.size() == kChallengeSize &&
        std::memcmp(datagram.data(), kChallengeMarker, sizeof kChallengeMarker) == 0)
        return acceptChallenge(datagram);
    const auto headerSize = headerSizeOf(datagram);
    if (!headerSize)
        return false;
    if (isConnectHeader(datagram))
        return m_role == Role::Server && admitConnect(datagram);
    const LinkId link = headerWord(datagram) & kPeerIdMask;
    // A server names each client's link 0, the only one a client has.
    const bool known = m_role == Role::Server ? link < m_host.peerCount : link == 0;
    return known && admitSealed(link, datagram, *headerSize);
}

bool LinkGuard::admitConnect(ByteView datagram) {
    if (datagram.size() < kConnectSize || (datagram[kConnectSize - sizeof(ENetProtocolConnect)] &
                                           ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT)
        return false;
    ENetProtocolConnect connect;
    std::memcpy(&connect, datagram.data() + kConnectSize - sizeof connect, sizeof connect);
    if (datagram.size() != kConnectSize + kIssuedSize + kTagSize) {
        sendChallenge(connect.connectID);
        return false;
    }
    const std::uint32_t issued = getBig32(datagram.data() + kConnectSize);
    const std::uint32_t now = secondsNow();
    if (issued > now || now - issued > kChallengeLifeSeconds) {
        sendChallenge(connect.connectID);
        return false;
    }
    const ENetAddress& from = m_host.receivedAddress;
    const Key key = keyFor(from.host, from.port, connect.connectID, issued);
    const std::size_t sealedSize = datagram.size() - kTagSize;
    const std::uint64_t tag = SipHash(key.k0, key.k1).add(&kFromClient, 1).add(datagram.data(), sealedSize).finish();
    if (tag != getLittle64(datagram.data() + sealedSize))
        return false;

    // ENet leaves a connect that it has read already unanswered, and so must a connect id that is taken.
    if (const auto found = m_bySeed.find(connect.connectID); found != m_bySeed.end()) {
        const ENetPeer& peer = m_host.peers[found->second];
        if (peer.state != ENET_PEER_STATE_DISCONNECTED && peer.connectID == connect.connectID)
            return false;
    }
    if (m_pScreen && !m_pScreen->admitting())
        return false;
    // ENet opens a link in the first free slot.
    LinkId slot = 0;
    while (slot < m_host.peerCount && m_host.peers[slot].state != ENET_PEER_STATE_DISCONNECTED)
        ++slot;
    if (slot == m_host.peerCount)
        return false;
    bind(slot, key, connect.connectID);
    Link& state = m_links[slot];
    state.newest = getBig32(datagram.data() + kConnectSize - sizeof connect - sizeof(enet_uint32));
    state.seen = 1;
    m_host.receivedDataLength = kConnectSize;
    std::memset(m_host.receivedData + kConnectSize - sizeof connect - sizeof(enet_uint32), 0, sizeof(enet_uint32));
    return true;
}

bool LinkGuard::admitSealed(LinkId link, ByteView datagram, std::size_t headerSize) {
    ENetPeer& peer = m_host.peers[link];
    Link& state = m_links[link];
    if (!state.keyed || peer.state == ENET_PEER_STATE_DISCONNECTED || datagram.size() < headerSize + kTagSize ||
        (m_role == Role::Server && peer.connectID != state.seed))
        return false;
    const ENetAddress& from = m_host.receivedAddress;
    const bool sameAddress = from.host == peer.address.host && from.port == peer.address.port;
    if (m_role == Role::Client && !sameAddress)
        return false;

    const std::size_t sealedSize = datagram.size() - kTagSize;
    const std::uint8_t sender = m_role == Role::Server ? kFromClient : kFromServer;
    const std::uint64_t tag =
        SipHash(state.key.k0, state.key.k1).add(&sender, 1).add(datagram.data(), sealedSize).finish();
    if (tag != getLittle64(datagram.data() + sealedSize))
        return false;

    const std::uint32_t counter = getBig32(datagram.data() + headerSize - sizeof(enet_uint32));
    const bool newest = counter > state.newest;
    if (newest) {
        const std::uint32_t ahead = counter - state.newest;
        state.seen = (ahead >= kReplayWindow ? 0 : state.seen << ahead) | 1;
        state.newest = counter;
    } else {
        const std::uint32_t behind = state.newest - counter;
        if (counter == 0 || behind >= kReplayWindow || (state.seen >> behind & 1))
            return false;
        state.seen |= std::uint64_t{1} << behind;
    }
    state.heard = Clock::now();
    // The other end's address or port changed on the way, as a home router or a carrier may do; a datagram sent
    // before that, late, no longer counts.
    if (!sameAddress && !newest)
        return false;
    peer.address = from;

    m_host.receivedDataLength = sealedSize;
    std::memset(m_host.receivedData + headerSize - sizeof(enet_uint32), 0, sizeof(enet_uint32));
    return !m_pScreen || !m_pScreen->refuses(link, datagram.subspan(headerSize, sealedSize - headerSize));
}

bool LinkGuard::acceptChallenge(ByteView datagram) {
    ENetPeer& peer = m_host.peers[0];
    const ENetAddress& from = m_host.receivedAddress;
    std::uint32_t connectId = 0;
    std::memcpy(&connectId, datagram.data() + sizeof kChallengeMarker, sizeof connectId);
    if (peer.state != ENET_PEER_STATE_CONNECTING || m_links[0].keyed || from.host != peer.address.host ||
        from.port != peer.address.port || connectId != peer.connectID)
        return false;
    const std::uint8_t* at = datagram.data() + sizeof kChallengeMarker + sizeof connectId;
    m_issued = getBig32(at);
    bind(0, {getLittle64(at + 4), getLittle64(at + 12)}, connectId);
    resendConnect();
    return false;
}

void LinkGuard::sendChallenge(std::uint32_t connectId) {
    const ENetAddress& to = m_host.receivedAddress;
    const std::uint32_t issued = secondsNow();
    const Key key = keyFor(to.host, to.port, connectId, issued);
    std::array<std::uint8_t, kChallengeSize> challenge;
    std::uint8_t* at = std::copy(std::begin(kChallengeMarker), std::end(kChallengeMarker), challenge.begin());
    std::memcpy(at, &connectId, sizeof connectId);
    putBig32(at + 4, issued);
    putLittle64(at + 8, key.k0);
    putLittle64(at + 16, key.k1);
    const ENetBuffer buffer{challenge.data(), challenge.size()};
    enet_socket_send(m_host.socket, &to, &buffer, 1);
}

// ENet has put the link's connect id in the checksum field; the counter takes its place.
std::uint32_t LinkGuard::sealOutgoing(std::size_t bufferCount) {
    ENetBuffer* buffers = m_host.buffers;
    auto* header = static_cast<std::uint8_t*>(buffers[0].data);
    std::uint8_t* field = header + buffers[0].dataLength - sizeof(enet_uint32);
    std::uint32_t seed = 0;
    std::memcpy(&seed, field, sizeof seed);
    const auto link = m_role == Role::Client ? std::optional<LinkId>(0) : senderOfOutgoing(seed);
    if (!link)
        return seed;
    Link& state = m_links[*link];
    if (!state.keyed) {
        // A client's first connect, which the server answers with a challenge.
        m_connect.clear();
        for (std::size_t i = 0; i < bufferCount; ++i) {
            const auto* data = static_cast<const std::uint8_t*>(buffers[i].data);
            m_connect.insert(m_connect.end(), data, data + buffers[i].dataLength);
        }
        return 0;
    }
    putBig32(field, ++state.sent);
    std::uint32_t counter = 0;
    std::memcpy(&counter, field, sizeof counter);

    std::size_t trailerSize = 0;
    if (isConnectHeader({header, buffers[0].dataLength})) {
        putBig32(m_trailer.data(), m_issued);
        trailerSize = kIssuedSize;
    }
    const std::uint8_t from = m_role == Role::Server ? kFromServer : kFromClient;
    SipHash hash(state.key.k0, state.key.k1);
    hash.add(&from, 1);
    for (std::size_t i = 0; i < bufferCount; ++i)
        hash.add(buffers[i].data, buffers[i].dataLength);
    putLittle64(m_trailer.data() + trailerSize, hash.add(m_trailer.data(), trailerSize).finish());
    trailerSize += kTagSize;

    if (bufferCount < ENET_BUFFER_MAXIMUM) {
        buffers[bufferCount] = {m_trailer.data(), trailerSize};
        m_host.bufferCount = bufferCount + 1;
    } else {
        m_whole.clear();
        for (std::size_t i = 0; i < bufferCount; ++i) {
            const auto* data = static_cast<const std::uint8_t*>(buffers[i].data);
            m_whole.insert(m_whole.end(), data, data + buffers[i].dataLength);
        }
        m_whole.insert(m_whole.end(), m_trailer.begin(), m_trailer.begin() + trailerSize);
        buffers[0] = {m_whole.data(), m_whole.size()};
        m_host.bufferCount = 1;
    }
    return counter;
}

std::optional<LinkId> LinkGuard::senderOfOutgoing(std::uint32_t seed) const {
    const auto found = m_bySeed.find(seed);
    if (found == m_bySeed.end())
        return std::nullopt;
    const ENetPeer& peer = m_host.peers[found->second];
    const bool current = peer.state != ENET_PEER_STATE_DISCONNECTED && peer.connectID == seed;
    return current ? std::optional(found->second) : std::nullopt;
}

LinkGuard::Key LinkGuard::keyFor(std::uint32_t address, std::uint16_t port, std::uint32_t connectId,
                                 std::uint32_t issued) const {
    const auto half = [&](std::uint8_t which) {
        return SipHash(m_secret.k0, m_secret.k1)
            .add(&which, 1)
            .add(&address, sizeof address)
            .add(&port, sizeof port)
            .add(&connectId, sizeof connectId)
            .add(&issued, sizeof issued)
            .finish();
    };
    return {half(0), half(1)};
}

// Never 0, which no challenge is.
std::uint32_t LinkGuard::secondsNow() const {
    return static_cast<std::uint32_t>(
               std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - m_start).count()) +
           1;
}

void LinkGuard::bind(LinkId link, const Key& key, std::uint32_t connectId) {
    Link& state = m_links[link];
    if (const auto found = m_bySeed.find(state.seed); found != m_bySeed.end() && found->second == link)
        m_bySeed.erase(found);
    state.key = key;
    state.keyed = true;
    state.sent = 0;
    state.newest = 0;
    state.seen = 0;
    state.heard = Clock::now();
    state.seed = connectId;
    if (m_role == Role::Server)
        m_bySeed[connectId] = link;
}

// At once, rather than when ENet's timer says so.
void LinkGuard::resendConnect() {
    if (m_connect.size() < kConnectSize)
        return;
    const Bytes sealed = seal(0, m_connect);
    const ENetBuffer buffer{const_cast<std::uint8_t*>(sealed.data()), sealed.size()};
    enet_socket_send(m_host.socket, &m_host.peers[0].address, &buffer, 1);
}

} // namespace multiplayer
