#pragma once

#include "multiplayer/Identity.h"
#include "multiplayer/TokenBucket.h"
#include "multiplayer/Transport.h"

#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

struct _ENetHost;

namespace multiplayer {

// Encrypts and authenticates every datagram of a link, on an ENet host of either side.
//
// How a link begins. A client's first datagram asks for a challenge: it carries ENet's connect id and a public key
// that the client made for this link alone, and nothing of ENet's connect. The server answers statelessly with a
// challenge no larger than that: the connect id echoed, the id that the link is to use instead (one that no open link
// holds), the time, a cookie (a keyed hash, under a secret of the server's, of the address, port, link id, time and
// the client's key), a public key of the server's that it replaces every half minute, and its identity key. The
// client then sends ENet's connect with the link id, time, cookie and its key in the clear and the connect itself
// encrypted. The server checks the cookie before anything costly, so a connect from an address that its sender
// cannot hear from costs no memory, no slot, and no more than a hash; it reads each cookie once, so a replayed
// connect holds nothing either. Fewer challenges go to one address, and to one /24, than a flood could ask for.
//
// The keys. Both ends take Diffie-Hellman (X25519) of the client's link key with the server's half-minute key and
// with its identity key, and hash both results with all three public keys, the link id and the time: one key for
// each direction. Every datagram then goes as ENet's header and a counter in the clear, its commands encrypted with
// ChaCha20-Poly1305 under the counter as the nonce, and the tag of 16 bytes over all of it. A datagram whose tag
// fails is dropped before ENet reads it; one whose counter was seen already, or is more than `kReplayWindow` behind
// the newest, is a replay and dropped as well. A server moves a link to the address of its newest datagram, so a
// link outlives a change of the other end's address or port.
//
// What that proves. Whoever only reads the path learns the headers, counters, sizes and times, and the ids, cookies
// and public keys of the handshake; never what the commands say, nor keys to seal with. Once the half-minute key is
// gone (at most a minute after it was made, at the next datagram that the server reads), not even the identity key
// opens a recorded link. Whoever can also send on
// the path can drop, delay or replay datagrams, to no effect but a lost or late datagram; it can race a copy of a
// fresh datagram from an address of its own, which moves a server's link there until the next genuine one moves it
// back. A client that was given the server's identity key refuses any other, and only the holder of that key's
// secret can read its connect or answer it, so nobody on the path can pose as the server. A client that was given no
// key takes the one its server shows: one who sits on the path from the first datagram on can then pose as the
// server toward it, and as it toward the server.
//
// What it relies on. ENet 1.3.17, which the build insists on, as far as its API does not say: the intercept hook may
// rewrite `receivedData` and its length before ENet reads it; the checksum hook sees every datagram to be sent in
// `host->buffers`, with the link's connect id in the checksum field, and may replace those buffers and
// `host->bufferCount`, which ENet reads again afterwards to send; a connect goes alone in its datagram; ENet opens a
// link in the first free slot, and checks a client's verification of its connect against `ENetPeer::connectID`.
//
// Installs ENet's intercept and checksum hooks. Those carry nothing of ours, so every call that may send or receive
// on the host runs inside a `Scope` of its guard. One thread at a time uses a guard; `seal` says what it allows.
class LinkGuard {
public:
    using Clock = std::chrono::steady_clock;

    // Counters this far behind the newest one seen are taken for replays; reordering on the path stays well within.
    static constexpr std::uint32_t kReplayWindow = 64;
    // What a sealed datagram carries beyond ENet's own header, its checksum field and its commands.
    static constexpr std::size_t kTagSize = 16;

    // What the owner of the host checks beyond the proof.
    class Screen {
    public:
        virtual ~Screen() = default;
        // A connect that proved its address is about to be read; there may be no free slot for it. False leaves it
        // unread.
        virtual bool admitting() { return true; }
        // Whether ENet is to leave a proven datagram of an open link unread. `commands` follow its header.
        virtual bool refuses(LinkId link, ByteView commands) = 0;
        // A client's server showed an identity other than the one it was given, and was not answered.
        virtual void unproven() {}
    };

    // Makes `guard` the one that ENet's hooks serve on this thread until the scope ends, whatever scopes of other
    // guards begin and end inside it.
    class Scope {
    public:
        explicit Scope(LinkGuard& guard);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        LinkGuard* m_pPrevious;
    };

    // The screen, if given, must outlive the guard. A server's host proves `identity`.
    LinkGuard(_ENetHost& host, const Identity& identity, Screen* screen = nullptr);
    // A client's host must have one peer. Without `pinned`, any identity that the server shows is taken.
    LinkGuard(_ENetHost& host, std::optional<PublicKey> pinned, Screen* screen = nullptr);
    // Leaves the hooks in place: without a guard in scope they drop whatever arrives and seal nothing. The host may be
    // gone by then.
    ~LinkGuard();
    LinkGuard(const LinkGuard&) = delete;
    LinkGuard& operator=(const LinkGuard&) = delete;

    // When the link's other end was last heard in a datagram of its own: a replay does not count.
    Clock::time_point lastHeard(LinkId link) const;

    // For tests that write datagrams by hand: seals ENet's header, room for its checksum field, then commands, as
    // the hook would; unsealed when the link has no keys yet. Only the link's counter is shared with the thread
    // that services the host, so another thread may call this once the link is open, for as long as it stays open.
    Bytes seal(LinkId link, ByteView datagram);

    // The first datagram of a client whose connect has that id, as a server reads it.
    static Bytes request(std::uint32_t connectId, const PublicKey& linkKey);

private:
    enum class Role { Server, Client };
    using Key = std::array<std::uint8_t, 32>;
    struct Keys {
        Key send{};
        Key receive{};
    };
    // ENet's connect command, as it travels.
    using ConnectCommand = std::array<std::uint8_t, 48>;
    struct Link;
    struct Hooks;
    // The server's half-minute key pair, and which half minute it serves.
    struct Epoch {
        std::uint32_t number = 0;
        Key secret{};
        PublicKey open{};
    };
    // A cookie that a connect carried, kept until it could no longer be read anyway.
    struct Spent {
        std::uint64_t cookie;
        std::uint32_t issued;
    };

    LinkGuard(_ENetHost& host, Role role, Screen* screen);
    bool admit();
    bool admitConnect(ByteView datagram);
    void answerRequest(ByteView request);
    bool serverKeys(const PublicKey& linkKey, std::uint32_t linkId, std::uint32_t issued, Keys& keys);
    static bool openConnect(ByteView datagram, std::uint32_t counter, const Keys& keys, ConnectCommand& connect);
    bool takeSlot(const PublicKey& linkKey, std::uint32_t linkId, std::uint64_t spent, std::uint32_t issued,
                  const Keys& keys, std::uint32_t counter);
    bool admitSealed(LinkId link, ByteView datagram, std::size_t headerSize);
    bool acceptChallenge(ByteView datagram);
    void sendChallenge(std::uint32_t connectId, const PublicKey& linkKey);
    bool mayChallenge(std::uint32_t address);
    bool spend(std::uint64_t cookie, std::uint32_t issued);
    std::uint32_t sealOutgoing(std::size_t bufferCount);
    std::optional<LinkId> senderOfOutgoing(std::uint32_t seed) const;
    std::array<std::uint8_t, 16> cookieFor(std::uint32_t address, std::uint16_t port, std::uint32_t linkId,
                                           std::uint32_t issued, const PublicKey& linkKey) const;
    const Epoch* epochOf(std::uint32_t issued);
    std::uint32_t dropOldEpochs();
    std::uint32_t unusedLinkId() const;
    std::uint32_t secondsNow() const;
    void bind(LinkId link, const Keys& keys, std::uint32_t connectId);
    void resendConnect();
    std::size_t sealInto(Bytes& out, Link& state, ByteView header, ByteView trailer, ByteView commands);

    _ENetHost& m_host;
    Role m_role;
    Screen* m_pScreen;
    Clock::time_point m_start = Clock::now();
    std::size_t m_linkCount;
    std::unique_ptr<Link[]> m_links;

    // A server's.
    std::optional<Identity> m_identity;
    Key m_cookieSecret{};
    std::array<Epoch, 2> m_epochs{};
    // Links by the id that ENet puts in the checksum field of what it sends them, which the server chose unique.
    std::unordered_map<std::uint32_t, LinkId> m_bySeed;
    std::unordered_map<std::uint64_t, std::uint32_t> m_spent;
    std::deque<Spent> m_spentInOrder;
    // Challenges by address and by /24, in tables of buckets that a keyed hash of the address picks.
    std::array<std::uint8_t, 16> m_bucketSecret{};
    std::vector<TokenBucket> m_addressBuckets;
    std::vector<TokenBucket> m_netBuckets;

    // A client's.
    std::optional<PublicKey> m_pinned;
    Key m_linkSecret{};
    PublicKey m_linkKey{};
    bool m_warned = false;
    // ENet's connect as it first sent it, and what the challenge gave to send it again.
    Bytes m_connect;
    std::array<std::uint8_t, 4 + 4 + 16 + 32> m_proof{};

    // What is being sent.
    Bytes m_plain;
    Bytes m_whole;
};

} // namespace multiplayer
