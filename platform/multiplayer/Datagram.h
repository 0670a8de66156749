#pragma once

#include "multiplayer/Types.h"

#include <enet/enet.h>

// What a received datagram would make ENet hold, judged before ENet reads it.
namespace multiplayer::datagram {

enum class Verdict {
    Pass,
    // Begins a packet larger than the limit, which ENet refuses by itself.
    Oversized,
    // Would make the sender's link hold a command beyond its bounds: too far ahead of the one due, a packet of too
    // many fragments, or anything unreliable, which this transport never sends.
    Hostile,
};

struct Judgement {
    Verdict verdict = Verdict::Pass;
    // Read before the verdict was reached.
    std::size_t commandCount = 0;
};

// Reads the commands that follow a datagram's header as ENet does, and stops where ENet would give up on them.
// Commands of other channels are ENet's to refuse.
Judgement judge(ByteView commands, const ENetPeer& sender, std::size_t packetLimit);

} // namespace multiplayer::datagram
