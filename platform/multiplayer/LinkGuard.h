#pragma once

#include "multiplayer/Transport.h"

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <unordered_map>

struct _ENetHost;

namespace multiplayer {

// Proves every datagram of a link to come from the link's other end, on an ENet host of either side.
//
// A server answers a connect with a challenge: a key of 128 bits for that link, made from a secret of its own and the
// address, port and connect id of the connect, and sent to that address only. The connect is read once it comes again
// sealed with that key, so a connect from an address that its sender cannot hear from takes no slot and counts
// toward no address. From then on each datagram carries a counter of its direction and a tag of 64 bits over the
// whole of it. A datagram whose tag fails is dropped before ENet reads it; one whose counter was seen already, or is
// more than `kReplayWindow` behind the newest, is a replay and dropped as well. A server moves a link to the address
// of its newest sealed datagram, so a link outlives a change of the other end's address or port.
//
// Nothing is encrypted: whoever sees the challenge on its way, on the path between the two ends, can seal as they do.
// Whoever only sees the datagrams after it can replay them, to no effect.
//
// Installs ENet's intercept and checksum hooks. Those carry nothing of ours, so every call that may send or receive
// on the host runs inside a `Scope` of its guard. One thread at a time uses a guard.
class LinkGuard {
public:
    enum class Role { Server, Client };
    using Clock = std::chrono::steady_clock;

    // Counters this far behind the newest one seen are taken for replays; reordering on the path stays well within.
    static constexpr std::uint32_t kReplayWindow = 64;
    // What a sealed datagram carries beyond ENet's own header, checksum field included.
    static constexpr std::size_t kTagSize = 8;

    // What the owner of the host checks beyond the proof.
    class Screen {
    public:
        virtual ~Screen() = default;
        // A connect that proved its address is about to be read; there may be no free slot for it.
        virtual void admitting() {}
        // Whether ENet is to leave a proven datagram of an open link unread. `commands` follow its header.
        virtual bool refuses(LinkId link, ByteView commands) = 0;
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

    // The screen, if given, must outlive the guard. A client's host must have one peer.
    LinkGuard(_ENetHost& host, Role role, Screen* screen = nullptr);
    // Leaves the hooks in place: without a guard in scope they drop whatever arrives and seal nothing.
    ~LinkGuard();
    LinkGuard(const LinkGuard&) = delete;
    LinkGuard& operator=(const LinkGuard&) = delete;

    // When the link's other end was last heard in a datagram of its own: a replay does not count.
    Clock::time_point lastHeard(LinkId link) const;
    // Seals a datagram written by hand: ENet's header, room for its checksum field, then commands. Unsealed when the
    // link has no key yet. May be called from any thread once the link is open.
    Bytes seal(LinkId link, ByteView datagram);

private:
    struct Key {
        std::uint64_t k0 = 0;
        std::uint64_t k1 = 0;
    };
    struct Link;
    struct Challenge;

    bool admit();
    bool admitConnect(ByteView datagram);
    bool admitSealed(LinkId link, ByteView datagram, std::size_t headerSize);
    bool acceptChallenge(ByteView datagram);
    void sendChallenge(std::uint32_t connectId);
    std::uint32_t sealOutgoing(std::size_t bufferCount);
    std::optional<LinkId> senderOfOutgoing(std::uint32_t seed) const;
    Key keyFor(std::uint32_t address, std::uint16_t port, std::uint32_t connectId, std::uint32_t issued) const;
    std::uint32_t secondsNow() const;
    void bind(LinkId link, const Key& key, std::uint32_t connectId);
    void resendConnect();

    // ENet's hooks.
    struct Hooks;

    _ENetHost& m_host;
    Role m_role;
    Screen* m_pScreen;
    Key m_secret;
    Clock::time_point m_start = Clock::now();
    std::unique_ptr<Link[]> m_links;
    // A server's links by the connect id that ENet puts in the checksum field of what it sends them.
    std::unordered_map<std::uint32_t, LinkId> m_bySeed;
    // A client's connect, as ENet first sent it, and the time of the challenge that answered it.
    Bytes m_connect;
    std::uint32_t m_issued = 0;
    // The proof of the datagram being sent: a connect's time of challenge, then the tag.
    std::array<std::uint8_t, 4 + kTagSize> m_trailer{};
    Bytes m_whole;
};

} // namespace multiplayer
