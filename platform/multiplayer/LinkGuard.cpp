#include "LinkGuard.h"

#include "Sodium.h"

#include <arpa/inet.h>
#include <enet/enet.h>

#include <cstddef>
#include <cstring>
#include <utility>

// The hooks lean on how this version fills, sends and reads its datagrams; see the header.
static_assert(ENET_VERSION == ENET_VERSION_CREATE(1, 3, 17), "the link guard is written for ENet 1.3.17");

namespace multiplayer {
namespace {

thread_local LinkGuard* t_pActive = nullptr;

// A challenge is answered within a few round trips; a connect sealed with an older one gets a new challenge. The
// server's half-minute keys change as often, so two of them serve every challenge still alive.
constexpr std::uint32_t kChallengeLifeSeconds = 30;
constexpr std::uint32_t kEpochSeconds = kChallengeLifeSeconds;

// ENet's header with its sending time, and the checksum field, which carries the counter.
constexpr std::size_t kTimedHeaderSize = sizeof(ENetProtocolHeader) + sizeof(enet_uint32);
constexpr std::size_t kCookieSize = 16;
// The time of the challenge, the link id, the cookie and the client's key for the link.
constexpr std::size_t kProofSize = 4 + 4 + kCookieSize + sizeof(PublicKey);
// A client's first datagram: the header, an empty field, the connect id, the client's key, and room to spare so that
// the challenge is no larger.
constexpr std::size_t kRequestSize = 96;
// A marker no ENet header begins with, the connect id, the link id, the time, the cookie, the server's half-minute
// key and its identity.
constexpr std::uint8_t kChallengeMarker[4] = {0xFF, 0xFF, 'K', 'C'};
constexpr std::size_t kChallengeSize = sizeof kChallengeMarker + 4 + 4 + 4 + kCookieSize + 2 * sizeof(PublicKey);
static_assert(kChallengeSize <= kRequestSize, "a challenge must never be larger than what asked for it");
constexpr std::size_t kSealedConnectSize =
    kTimedHeaderSize + kProofSize + sizeof(ENetProtocolConnect) + LinkGuard::kTagSize;
constexpr std::size_t kConnectIdAt = offsetof(ENetProtocolConnect, connectID);

constexpr unsigned kPeerIdMask = ~unsigned{ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK} & 0xFFFF;

// Enough for a carrier's address with dozens of phones dialling at once, and for a few hundred players of one /24;
// a stranger who sends connects in a victim's name gets no more than this sent to the victim.
constexpr double kChallengesPerAddress = 256;
constexpr double kChallengeBurstPerAddress = 512;
constexpr double kChallengesPerNet = 1024;
constexpr double kChallengeBurstPerNet = 2048;
constexpr std::size_t kAddressBuckets = 1 << 14;
constexpr std::size_t kNetBuckets = 1 << 12;
// Cookies read within the last `kChallengeLifeSeconds`. Each needed a challenge answered at its address, so honest
// servers see a small fraction of this; past it, connects wait until older cookies expire.
constexpr std::size_t kMostSpent = 1 << 17;

void putBig32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 3; i >= 0; --i, value >>= 8)
        at[i] = static_cast<std::uint8_t>(value);
}

std::uint32_t getBig32(const std::uint8_t* at) {
    return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) | at[3];
}

// Ids travel as ENet keeps them.
std::uint32_t getRaw32(const std::uint8_t* at) {
    std::uint32_t value = 0;
    std::memcpy(&value, at, sizeof value);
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

std::array<std::uint8_t, crypto_aead_chacha20poly1305_ietf_NPUBBYTES> nonceOf(std::uint32_t counter) {
    std::array<std::uint8_t, crypto_aead_chacha20poly1305_ietf_NPUBBYTES> nonce{};
    putBig32(nonce.data(), counter);
    return nonce;
}

void append(Bytes& bytes, ByteView more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
}

bool sameAddress(const ENetAddress& a, const ENetAddress& b) {
    return a.host == b.host && a.port == b.port;
}

// What both ends hash into the keys of a link: the two shared secrets and everything that the challenge named.
struct Exchange {
    std::array<std::uint8_t, 32> ephemeral;
    std::array<std::uint8_t, 32> identity;
    PublicKey linkKey;
    PublicKey epochKey;
    PublicKey identityKey;
    std::uint32_t linkId;
    std::uint32_t issued;
};

// The first half seals what the client sends, the second what the server sends.
void hashKeys(const Exchange& exchange, std::array<std::uint8_t, 32>& fromClient,
              std::array<std::uint8_t, 32>& fromServer) {
    std::array<std::uint8_t, 64> both;
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, both.size());
    crypto_generichash_update(&state, exchange.ephemeral.data(), exchange.ephemeral.size());
    crypto_generichash_update(&state, exchange.identity.data(), exchange.identity.size());
    for (const PublicKey* key : {&exchange.linkKey, &exchange.epochKey, &exchange.identityKey})
        crypto_generichash_update(&state, key->data(), key->size());
    crypto_generichash_update(&state, reinterpret_cast<const std::uint8_t*>(&exchange.linkId), 4);
    crypto_generichash_update(&state, reinterpret_cast<const std::uint8_t*>(&exchange.issued), 4);
    crypto_generichash_final(&state, both.data(), both.size());
    std::memcpy(fromClient.data(), both.data(), 32);
    std::memcpy(fromServer.data(), both.data() + 32, 32);
    sodium_memzero(both.data(), both.size());
    sodium_memzero(&state, sizeof state);
}

} // namespace

struct LinkGuard::Link {
    Keys keys;
    bool keyed = false;
    std::atomic<std::uint32_t> sent{0};
    // The newest counter received, and which of the `kReplayWindow` before it were: bit n stands for newest - n.
    std::uint32_t newest = 0;
    std::uint64_t seen = 0;
    // From the start, for a client, which waits as long for the first answer as for any other.
    Clock::time_point heard = Clock::now();
    // The id by which ENet names a server's link when it sends.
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
    : m_host(host), m_role(role), m_pScreen(screen), m_linkCount(host.peerCount),
      m_links(std::make_unique<Link[]>(host.peerCount)) {
    sodium::ready();
    // ENet draws connect ids from this.
    randombytes_buf(&host.randomSeed, sizeof host.randomSeed);
    host.intercept = Hooks::intercept;
    host.checksum = Hooks::checksum;
    // Sized once for the largest datagram, so that reading or sending one allocates nothing.
    m_plain.reserve(ENET_PROTOCOL_MAXIMUM_MTU);
    m_whole.reserve(ENET_PROTOCOL_MAXIMUM_MTU + kTagSize);
    // Room for the tag, and for the counter whether or not ENet counts the field it takes.
    host.mtu -= static_cast<enet_uint32>(sizeof(enet_uint32) + kTagSize);
}

LinkGuard::LinkGuard(ENetHost& host, const Identity& identity, Screen* screen) : LinkGuard(host, Role::Server, screen) {
    m_identity = identity;
    randombytes_buf(m_cookieSecret.data(), m_cookieSecret.size());
    randombytes_buf(m_bucketSecret.data(), m_bucketSecret.size());
    m_addressBuckets.assign(kAddressBuckets, TokenBucket(kChallengesPerAddress, kChallengeBurstPerAddress));
    m_netBuckets.assign(kNetBuckets, TokenBucket(kChallengesPerNet, kChallengeBurstPerNet));
}

LinkGuard::LinkGuard(ENetHost& host, std::optional<PublicKey> pinned, Screen* screen)
    : LinkGuard(host, Role::Client, screen) {
    m_pinned = pinned;
    crypto_box_keypair(m_linkKey.data(), m_linkSecret.data());
}

LinkGuard::~LinkGuard() {
    sodium_memzero(m_cookieSecret.data(), m_cookieSecret.size());
    sodium_memzero(m_linkSecret.data(), m_linkSecret.size());
    for (Epoch& epoch : m_epochs)
        sodium_memzero(epoch.secret.data(), epoch.secret.size());
    for (std::size_t link = 0; link < m_linkCount; ++link)
        sodium_memzero(&m_links[link].keys, sizeof m_links[link].keys);
}

LinkGuard::Clock::time_point LinkGuard::lastHeard(LinkId link) const {
    return m_links[link].heard;
}

Bytes LinkGuard::request(std::uint32_t connectId, const PublicKey& linkKey) {
    Bytes datagram(kRequestSize, 0);
    const auto word =
        static_cast<std::uint16_t>(int{ENET_PROTOCOL_MAXIMUM_PEER_ID} | ENET_PROTOCOL_HEADER_FLAG_SENT_TIME);
    datagram[0] = static_cast<std::uint8_t>(word >> 8);
    datagram[1] = static_cast<std::uint8_t>(word);
    std::memcpy(datagram.data() + kTimedHeaderSize, &connectId, sizeof connectId);
    std::memcpy(datagram.data() + kTimedHeaderSize + 4, linkKey.data(), linkKey.size());
    return datagram;
}

// The connect goes with the link id that the challenge gave, which ENet does not know of.
std::size_t LinkGuard::sealInto(Bytes& out, Link& state, ByteView header, ByteView trailer, ByteView commands) {
    const std::uint32_t counter = ++state.sent;
    out.assign(header.begin(), header.end());
    putBig32(out.data() + out.size() - sizeof(enet_uint32), counter);
    append(out, trailer);
    const std::size_t authenticated = out.size();
    out.resize(authenticated + commands.size() + kTagSize);
    const auto nonce = nonceOf(counter);
    crypto_aead_chacha20poly1305_ietf_encrypt_detached(out.data() + authenticated, out.data() + out.size() - kTagSize,
                                                       nullptr, commands.data(), commands.size(), out.data(),
                                                       authenticated, nullptr, nonce.data(), state.keys.send.data());
    return counter;
}

Bytes LinkGuard::seal(LinkId link, ByteView datagram) {
    Link& state = m_links[link];
    const auto headerSize = headerSizeOf(datagram);
    if (!state.keyed || !headerSize)
        return Bytes(datagram.begin(), datagram.end());
    const bool connect = m_role == Role::Client && isConnectHeader(datagram);
    Bytes commands(datagram.begin() + static_cast<std::ptrdiff_t>(*headerSize), datagram.end());
    if (connect && commands.size() >= sizeof(ENetProtocolConnect))
        std::memcpy(commands.data() + kConnectIdAt, &m_host.peers[0].connectID, sizeof(enet_uint32));
    Bytes sealed;
    sealInto(sealed, state, datagram.first(*headerSize), connect ? ByteView(m_proof) : ByteView(), commands);
    return sealed;
}

bool LinkGuard::admit() {
    const ByteView datagram{m_host.receivedData, m_host.receivedDataLength};
    if (m_role == Role::Server)
        dropOldEpochs();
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

// Both forms of a connect carry ENet's sending time, so the layout below is fixed.
bool LinkGuard::admitConnect(ByteView datagram) {
    const ENetAddress& from = m_host.receivedAddress;
    if (!(headerWord(datagram) & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME))
        return false;
    if (datagram.size() == kRequestSize) {
        answerRequest(datagram);
        return false;
    }
    if (datagram.size() != kSealedConnectSize)
        return false;

    const std::uint8_t* proof = datagram.data() + kTimedHeaderSize;
    const std::uint32_t issued = getBig32(proof);
    const std::uint32_t linkId = getRaw32(proof + 4);
    const std::uint8_t* cookie = proof + 8;
    PublicKey linkKey;
    std::memcpy(linkKey.data(), proof + 8 + kCookieSize, linkKey.size());
    const std::uint32_t now = secondsNow();
    if (issued > now || now - issued > kChallengeLifeSeconds) {
        // Asks the client again under the id it uses now.
        if (mayChallenge(from.host))
            sendChallenge(linkId, linkKey);
        return false;
    }
    if (crypto_verify_16(cookie, cookieFor(from.host, from.port, linkId, issued, linkKey).data()) != 0)
        return false;
    // A replay, or the client's own resend of a connect that the server has read already.
    std::uint64_t spent = 0;
    std::memcpy(&spent, cookie, sizeof spent);
    if (m_spent.contains(spent))
        return false;

    Keys keys;
    ConnectCommand connect;
    const std::uint32_t counter = getBig32(datagram.data() + kTimedHeaderSize - sizeof(enet_uint32));
    const bool opened = serverKeys(linkKey, linkId, issued, keys) && openConnect(datagram, counter, keys, connect) &&
                        getRaw32(connect.data() + kConnectIdAt) == linkId;
    const bool admitted = opened && takeSlot(linkKey, linkId, spent, issued, keys, counter);
    sodium_memzero(&keys, sizeof keys);
    if (!admitted)
        return false;
    std::memset(m_host.receivedData + sizeof(ENetProtocolHeader), 0, sizeof(enet_uint32));
    std::memcpy(m_host.receivedData + kTimedHeaderSize, connect.data(), connect.size());
    m_host.receivedDataLength = kTimedHeaderSize + connect.size();
    return true;
}

void LinkGuard::answerRequest(ByteView request) {
    PublicKey linkKey;
    std::memcpy(linkKey.data(), request.data() + kTimedHeaderSize + 4, linkKey.size());
    if (mayChallenge(m_host.receivedAddress.host))
        sendChallenge(getRaw32(request.data() + kTimedHeaderSize), linkKey);
}

// The keys of a link whose client sent `linkKey` in answer to the challenge of that time.
bool LinkGuard::serverKeys(const PublicKey& linkKey, std::uint32_t linkId, std::uint32_t issued, Keys& keys) {
    const Epoch* epoch = epochOf(issued);
    if (!epoch)
        return false;
    Exchange exchange{{}, {}, linkKey, epoch->open, m_identity->publicKey(), linkId, issued};
    const bool shared = crypto_scalarmult(exchange.ephemeral.data(), epoch->secret.data(), linkKey.data()) == 0 &&
                        crypto_scalarmult(exchange.identity.data(), m_identity->secret().data(), linkKey.data()) == 0;
    if (shared)
        hashKeys(exchange, keys.receive, keys.send);
    sodium_memzero(&exchange, sizeof exchange);
    return shared;
}

// ENet's connect, from the sealed one, if it is one.
bool LinkGuard::openConnect(ByteView datagram, std::uint32_t counter, const Keys& keys, ConnectCommand& connect) {
    static_assert(sizeof(ConnectCommand) == sizeof(ENetProtocolConnect));
    const std::size_t authenticated = kTimedHeaderSize + kProofSize;
    const auto nonce = nonceOf(counter);
    if (counter == 0 || crypto_aead_chacha20poly1305_ietf_decrypt_detached(
                            connect.data(), nullptr, datagram.data() + authenticated, connect.size(),
                            datagram.data() + datagram.size() - kTagSize, datagram.data(), authenticated, nonce.data(),
                            keys.receive.data()) != 0)
        return false;
    return (connect[0] & ENET_PROTOCOL_COMMAND_MASK) == ENET_PROTOCOL_COMMAND_CONNECT;
}

// Binds the slot that ENet will open the link in, when the link may have one.
bool LinkGuard::takeSlot(const PublicKey& linkKey, std::uint32_t linkId, std::uint64_t spent, std::uint32_t issued,
                         const Keys& keys, std::uint32_t counter) {
    const ENetAddress& from = m_host.receivedAddress;
    // Two clients may have been given the same id before either connected; the later one gets another.
    if (const auto holder = senderOfOutgoing(linkId)) {
        if (!sameAddress(m_host.peers[*holder].address, from) && mayChallenge(from.host))
            sendChallenge(linkId, linkKey);
        return false;
    }
    if (m_pScreen && !m_pScreen->admitting())
        return false;
    // ENet opens a link in the first free slot.
    LinkId slot = 0;
    while (slot < m_host.peerCount && m_host.peers[slot].state != ENET_PEER_STATE_DISCONNECTED)
        ++slot;
    // No link is ever keyed twice alike, as its counters start again from one.
    if (slot == m_host.peerCount || !spend(spent, issued))
        return false;
    bind(slot, keys, linkId);
    Link& state = m_links[slot];
    state.newest = counter;
    state.seen = 1;
    return true;
}

bool LinkGuard::admitSealed(LinkId link, ByteView datagram, std::size_t headerSize) {
    ENetPeer& peer = m_host.peers[link];
    Link& state = m_links[link];
    if (!state.keyed || peer.state == ENET_PEER_STATE_DISCONNECTED || datagram.size() < headerSize + kTagSize ||
        (m_role == Role::Server && peer.connectID != state.seed))
        return false;
    const ENetAddress& from = m_host.receivedAddress;
    const bool moved = !sameAddress(from, peer.address);
    if (m_role == Role::Client && moved)
        return false;

    const std::uint32_t counter = getBig32(datagram.data() + headerSize - sizeof(enet_uint32));
    const bool newest = counter > state.newest;
    const std::uint32_t behind = state.newest - counter;
    if (counter == 0 || (!newest && (behind >= kReplayWindow || (state.seen >> behind & 1))))
        return false;
    const std::size_t commandSize = datagram.size() - headerSize - kTagSize;
    m_plain.resize(commandSize);
    const auto nonce = nonceOf(counter);
    if (crypto_aead_chacha20poly1305_ietf_decrypt_detached(m_plain.data(), nullptr, datagram.data() + headerSize,
                                                           commandSize, datagram.data() + datagram.size() - kTagSize,
                                                           datagram.data(), headerSize, nonce.data(),
                                                           state.keys.receive.data()) != 0)
        return false;

    if (newest) {
        const std::uint32_t ahead = counter - state.newest;
        state.seen = (ahead >= kReplayWindow ? 0 : state.seen << ahead) | 1;
        state.newest = counter;
    } else {
        state.seen |= std::uint64_t{1} << behind;
    }
    state.heard = Clock::now();
    // The other end's address or port changed on the way, as a home router or a carrier may do; a datagram sent
    // before that, late, no longer counts.
    if (moved && !newest)
        return false;
    peer.address = from;

    std::memset(m_host.receivedData + headerSize - sizeof(enet_uint32), 0, sizeof(enet_uint32));
    std::memcpy(m_host.receivedData + headerSize, m_plain.data(), commandSize);
    m_host.receivedDataLength = headerSize + commandSize;
    return !m_pScreen || !m_pScreen->refuses(link, m_plain);
}

bool LinkGuard::acceptChallenge(ByteView datagram) {
    ENetPeer& peer = m_host.peers[0];
    const std::uint8_t* at = datagram.data() + sizeof kChallengeMarker;
    if (peer.state != ENET_PEER_STATE_CONNECTING || !sameAddress(m_host.receivedAddress, peer.address) ||
        getRaw32(at) != peer.connectID)
        return false;
    const std::uint32_t linkId = getRaw32(at + 4);
    const std::uint8_t* proof = at + 8;
    PublicKey epochKey;
    PublicKey identityKey;
    std::memcpy(epochKey.data(), proof + 4 + kCookieSize, epochKey.size());
    std::memcpy(identityKey.data(), proof + 4 + kCookieSize + epochKey.size(), identityKey.size());
    if (m_pinned && sodium_memcmp(identityKey.data(), m_pinned->data(), identityKey.size()) != 0) {
        if (m_pScreen && !std::exchange(m_warned, true))
            m_pScreen->unproven();
        return false;
    }

    const std::uint32_t issued = getBig32(proof);
    Exchange exchange{{}, {}, m_linkKey, epochKey, identityKey, linkId, issued};
    Keys keys;
    const bool shared = crypto_scalarmult(exchange.ephemeral.data(), m_linkSecret.data(), epochKey.data()) == 0 &&
                        crypto_scalarmult(exchange.identity.data(), m_linkSecret.data(), identityKey.data()) == 0;
    if (shared) {
        hashKeys(exchange, keys.send, keys.receive);
        // The proof: the time, the link id, the cookie and the client's key, as the server wants them back.
        std::memcpy(m_proof.data(), proof, 4);
        std::memcpy(m_proof.data() + 4, &linkId, 4);
        std::memcpy(m_proof.data() + 8, proof + 4, kCookieSize);
        std::memcpy(m_proof.data() + 8 + kCookieSize, m_linkKey.data(), m_linkKey.size());
        peer.connectID = linkId;
        bind(0, keys, linkId);
        resendConnect();
    }
    sodium_memzero(&exchange, sizeof exchange);
    sodium_memzero(&keys, sizeof keys);
    return false;
}

void LinkGuard::sendChallenge(std::uint32_t connectId, const PublicKey& linkKey) {
    const ENetAddress& to = m_host.receivedAddress;
    const std::uint32_t issued = secondsNow();
    const Epoch* epoch = epochOf(issued);
    if (!epoch)
        return;
    const std::uint32_t linkId = unusedLinkId();
    std::array<std::uint8_t, kChallengeSize> challenge;
    std::uint8_t* at = std::copy(std::begin(kChallengeMarker), std::end(kChallengeMarker), challenge.begin());
    std::memcpy(at, &connectId, 4);
    std::memcpy(at + 4, &linkId, 4);
    putBig32(at + 8, issued);
    const auto cookie = cookieFor(to.host, to.port, linkId, issued, linkKey);
    at = std::copy(cookie.begin(), cookie.end(), at + 12);
    at = std::copy(epoch->open.begin(), epoch->open.end(), at);
    std::copy(m_identity->publicKey().begin(), m_identity->publicKey().end(), at);
    const ENetBuffer buffer{challenge.data(), challenge.size()};
    enet_socket_send(m_host.socket, &to, &buffer, 1);
}

bool LinkGuard::mayChallenge(std::uint32_t address) {
    const auto bucket = [&](std::uint32_t value, std::vector<TokenBucket>& buckets) -> TokenBucket& {
        std::uint64_t hash = 0;
        crypto_shorthash(reinterpret_cast<std::uint8_t*>(&hash), reinterpret_cast<const std::uint8_t*>(&value),
                         sizeof value, m_bucketSecret.data());
        return buckets[hash % buckets.size()];
    };
    const std::uint32_t net = ntohl(address) >> 8;
    TokenBucket& ofAddress = bucket(address, m_addressBuckets);
    TokenBucket& ofNet = bucket(net, m_netBuckets);
    if (!ofAddress.holds() || !ofNet.holds())
        return false;
    return ofAddress.take() && ofNet.take();
}

bool LinkGuard::spend(std::uint64_t cookie, std::uint32_t issued) {
    const std::uint32_t now = secondsNow();
    while (!m_spentInOrder.empty() && now - m_spentInOrder.front().issued > kChallengeLifeSeconds) {
        m_spent.erase(m_spentInOrder.front().cookie);
        m_spentInOrder.pop_front();
    }
    if (m_spent.size() >= kMostSpent)
        return false;
    m_spent.emplace(cookie, issued);
    m_spentInOrder.push_back({cookie, issued});
    return true;
}

// ENet has put the link's connect id in the checksum field. The datagram goes as the header with the counter in that
// field, then the commands encrypted, so the buffers become one.
std::uint32_t LinkGuard::sealOutgoing(std::size_t bufferCount) {
    ENetBuffer* buffers = m_host.buffers;
    const ByteView header{static_cast<const std::uint8_t*>(buffers[0].data), buffers[0].dataLength};
    const auto link = m_role == Role::Client ? std::optional<LinkId>(0)
                                             : senderOfOutgoing(getRaw32(header.data() + header.size() - 4));
    const bool connect = m_role == Role::Client && isConnectHeader(header);
    m_plain.clear();
    for (std::size_t i = 1; i < bufferCount; ++i)
        append(m_plain, {static_cast<const std::uint8_t*>(buffers[i].data), buffers[i].dataLength});

    if (link && m_links[*link].keyed) {
        if (connect && m_plain.size() >= sizeof(ENetProtocolConnect))
            std::memcpy(m_plain.data() + kConnectIdAt, &m_host.peers[0].connectID, sizeof(enet_uint32));
        sealInto(m_whole, m_links[*link], header, connect ? ByteView(m_proof) : ByteView(), m_plain);
    } else if (connect) {
        // A client's first connect, kept to be sealed once the challenge comes; what goes now only asks for that.
        m_connect.assign(header.begin(), header.end());
        append(m_connect, m_plain);
        const Bytes asking = request(m_host.peers[0].connectID, m_linkKey);
        m_whole.assign(asking.begin(), asking.end());
    } else {
        // Never sent in the clear: a link without keys has nothing to say.
        m_whole.clear();
    }
    buffers[0] = {m_whole.data(), m_whole.size()};
    m_host.bufferCount = m_whole.empty() ? 0 : 1;
    return 0;
}

std::optional<LinkId> LinkGuard::senderOfOutgoing(std::uint32_t seed) const {
    const auto found = m_bySeed.find(seed);
    if (found == m_bySeed.end())
        return std::nullopt;
    const ENetPeer& peer = m_host.peers[found->second];
    const bool current = peer.state != ENET_PEER_STATE_DISCONNECTED && peer.connectID == seed;
    return current ? std::optional(found->second) : std::nullopt;
}

std::array<std::uint8_t, 16> LinkGuard::cookieFor(std::uint32_t address, std::uint16_t port, std::uint32_t linkId,
                                                  std::uint32_t issued, const PublicKey& linkKey) const {
    std::array<std::uint8_t, 4 + 2 + 4 + 4 + sizeof(PublicKey)> named;
    std::memcpy(named.data(), &address, 4);
    std::memcpy(named.data() + 4, &port, 2);
    std::memcpy(named.data() + 6, &linkId, 4);
    std::memcpy(named.data() + 10, &issued, 4);
    std::memcpy(named.data() + 14, linkKey.data(), linkKey.size());
    std::array<std::uint8_t, 16> cookie;
    crypto_generichash(cookie.data(), cookie.size(), named.data(), named.size(), m_cookieSecret.data(),
                       m_cookieSecret.size());
    return cookie;
}

// The key pair of the half minute that holds `issued`, made when first asked for. The one before is the oldest kept.
const LinkGuard::Epoch* LinkGuard::epochOf(std::uint32_t issued) {
    const std::uint32_t newest = dropOldEpochs();
    const std::uint32_t number = issued / kEpochSeconds + 1;
    Epoch& epoch = m_epochs[number % m_epochs.size()];
    if (epoch.number == number)
        return &epoch;
    if (number != newest)
        return nullptr;
    epoch.number = number;
    crypto_box_keypair(epoch.open.data(), epoch.secret.data());
    return &epoch;
}

// A key dropped is wiped, so that nobody can later open what a link sealed under it. Returns the current half minute.
std::uint32_t LinkGuard::dropOldEpochs() {
    const std::uint32_t newest = secondsNow() / kEpochSeconds + 1;
    for (Epoch& epoch : m_epochs) {
        if (epoch.number != 0 && epoch.number + 1 < newest) {
            sodium_memzero(epoch.secret.data(), epoch.secret.size());
            epoch.number = 0;
        }
    }
    return newest;
}

std::uint32_t LinkGuard::unusedLinkId() const {
    std::uint32_t id = 0;
    while (id == 0 || senderOfOutgoing(id))
        randombytes_buf(&id, sizeof id);
    return id;
}

// Never 0, which no challenge is.
std::uint32_t LinkGuard::secondsNow() const {
    return static_cast<std::uint32_t>(
               std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - m_start).count()) +
           1;
}

// A client's counter runs on across challenges, so that no two of its datagrams ever share a nonce.
void LinkGuard::bind(LinkId link, const Keys& keys, std::uint32_t connectId) {
    Link& state = m_links[link];
    if (const auto found = m_bySeed.find(state.seed); found != m_bySeed.end() && found->second == link)
        m_bySeed.erase(found);
    state.keys = keys;
    state.keyed = true;
    if (m_role == Role::Server)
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
    if (m_connect.size() < kTimedHeaderSize + sizeof(ENetProtocolConnect))
        return;
    const Bytes sealed = seal(0, m_connect);
    const ENetBuffer buffer{const_cast<std::uint8_t*>(sealed.data()), sealed.size()};
    enet_socket_send(m_host.socket, &m_host.peers[0].address, &buffer, 1);
}

} // namespace multiplayer
