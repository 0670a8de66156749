#include "Datagram.h"

#include <cstring>

namespace multiplayer::datagram {
namespace {

// How far a reliable command may run ahead of the next one due, so at most this many wait for a gap. Far more than a
// sender of a thousand small packets, or one kept to the match server's rate, ever has in flight.
constexpr enet_uint16 kMaxCommandsAhead = 512;
// ENet's smallest datagrams carry over 500 bytes of a fragment, so a packet of 4 KB comes in 8 at most; the rest is
// room to spare.
constexpr enet_uint32 kMaxFragments = 32;

struct Carried {
    // Of the whole packet, for a fragment.
    std::size_t packetSize = 0;
    // That follow the command in the datagram.
    std::size_t dataLength = 0;
};

Carried carriedBy(const ENetProtocol& command) {
    switch (command.header.command & ENET_PROTOCOL_COMMAND_MASK) {
    case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
        return {ENET_NET_TO_HOST_16(command.sendReliable.dataLength),
                ENET_NET_TO_HOST_16(command.sendReliable.dataLength)};
    case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
        return {ENET_NET_TO_HOST_16(command.sendUnreliable.dataLength),
                ENET_NET_TO_HOST_16(command.sendUnreliable.dataLength)};
    case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
        return {ENET_NET_TO_HOST_16(command.sendUnsequenced.dataLength),
                ENET_NET_TO_HOST_16(command.sendUnsequenced.dataLength)};
    case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
    case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
        return {ENET_NET_TO_HOST_32(command.sendFragment.totalLength),
                ENET_NET_TO_HOST_16(command.sendFragment.dataLength)};
    default:
        return {};
    }
}

// Sequence numbers wrap; half the range ahead is behind. ENet throws away what is behind, or far enough ahead.
bool runsAhead(enet_uint16 sequence, const ENetChannel& channel) {
    const auto ahead = static_cast<enet_uint16>(sequence - channel.incomingReliableSequenceNumber);
    return ahead > kMaxCommandsAhead && ahead < 0x8000;
}

// Whether ENet would make the link hold a command beyond what `kMaxCommandsAhead` and `kMaxFragments` allow. This
// transport sends nothing unreliable, and unreliable packets too would wait for the reliable one before them.
bool exceedsBounds(const ENetProtocol& command, const ENetChannel& channel) {
    switch (command.header.command & ENET_PROTOCOL_COMMAND_MASK) {
    case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
        return runsAhead(ENET_NET_TO_HOST_16(command.header.reliableSequenceNumber), channel);
    case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT: {
        const enet_uint32 count = ENET_NET_TO_HOST_32(command.sendFragment.fragmentCount);
        return count == 0 || count > kMaxFragments || count > ENET_NET_TO_HOST_32(command.sendFragment.totalLength) ||
               runsAhead(ENET_NET_TO_HOST_16(command.sendFragment.startSequenceNumber), channel) ||
               runsAhead(ENET_NET_TO_HOST_16(command.header.reliableSequenceNumber), channel);
    }
    case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
    case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
    case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
        return true;
    default:
        return false;
    }
}

} // namespace

Judgement judge(ByteView commands, const ENetPeer& sender, std::size_t packetLimit) {
    Judgement judgement;
    while (commands.size() >= sizeof(ENetProtocolCommandHeader)) {
        const enet_uint8 number = commands[0] & ENET_PROTOCOL_COMMAND_MASK;
        const std::size_t size = number < ENET_PROTOCOL_COMMAND_COUNT ? enet_protocol_command_size(number) : 0;
        if (size == 0 || size > commands.size())
            break;
        ENetProtocol command;
        std::memcpy(&command, commands.data(), size);
        ++judgement.commandCount;
        const Carried carried = carriedBy(command);
        if (carried.packetSize > packetLimit)
            return {Verdict::Oversized, judgement.commandCount};
        if (command.header.channelID < sender.channelCount &&
            exceedsBounds(command, sender.channels[command.header.channelID]))
            return {Verdict::Hostile, judgement.commandCount};
        if (carried.dataLength > commands.size() - size)
            break;
        commands = commands.subspan(size + carried.dataLength);
    }
    return judgement;
}

} // namespace multiplayer::datagram
