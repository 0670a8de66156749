/*
 * Replaces the sockets with queues in memory: a test puts in packets and closings, and poll hands
 * them to the owner's handler. Packets that the owner sends are checked and then dropped. listen
 * and dial build this transport whatever address they get, and its constructor makes it the
 * current one, which is how a test reaches it.
 */
#include "Wires.h"

#include "Targets.h"
#include "multiplayer/Wire.h"

#include <utility>

using namespace multiplayer;

namespace fuzz {
namespace {

Wires* g_pCurrent = nullptr;

} // namespace

ByteView bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::vector<Record> recordsOf(std::string_view input) {
    std::vector<Record> records;
    for (ByteView rest = bytesOf(input); rest.size() >= 2;) {
        // A length beyond the end is cut to what is left: bytes 4, 9, 65, 66 give code 4 and a
        // body of 2 bytes. Bodies are views, so the input must outlive the records.
        const std::size_t length = std::min<std::size_t>(rest[1], rest.size() - 2);
        records.push_back({rest[0], rest.subspan(2, length)});
        rest = rest.subspan(2 + length);
    }
    return records;
}

Wires* Wires::current() {
    return g_pCurrent;
}

Wires::Wires() {
    g_pCurrent = this;
}

Wires::~Wires() {
    g_pCurrent = nullptr;
}

void Wires::deliver(LinkId link, ByteView packet) {
    m_packets.emplace_back(link, Bytes(packet.begin(), packet.end()));
}

void Wires::cut(LinkId link, Error reason) {
    // emplace keeps the first reason if a link is cut twice before a poll.
    m_closing.emplace(link, reason);
}

void Wires::toggleCongestion(LinkId link) {
    if (m_congested.erase(link) == 0)
        m_congested.insert(link);
}

void Wires::poll(Handler& handler, std::chrono::milliseconds) {
    // The queue is taken whole first, so packets added by a handler wait for the next poll and do
    // not disturb the loop.
    for (const auto& [link, packet] : std::exchange(m_packets, {})) {
        if (m_open.insert(link).second)
            handler.linkOpened(link);
        // linkOpened may have aborted the link, so it is looked up again.
        if (m_open.contains(link))
            handler.packetReceived(link, packet);
    }
    // Runs after the packets, so a close made while handling one is reported in this same poll.
    // The link leaves m_open before linkClosed, and sending from there throws.
    for (const auto& [link, reason] : std::exchange(m_closing, {}))
        if (m_open.erase(link) > 0)
            handler.linkClosed(link, reason);
}

bool Wires::send(LinkId link, ByteView packet) {
    // The id of a closed link may by now be a stranger's.
    require(m_open.contains(link), "nothing is sent on a closed link");
    require(wire::decode(packet).has_value(), "whatever is sent can be read");
    return !m_congested.contains(link);
}

void Wires::close(LinkId link) {
    cut(link, Error::ConnectionLost);
}

void Wires::abort(LinkId link, Error) {
    // Takes effect at once and brings no linkClosed, unlike close, which waits for poll.
    m_open.erase(link);
}

} // namespace fuzz

// All that the real transport's source file defines, so that the linker has no reason to take it.

std::optional<HostAddress> multiplayer::parseHostAddress(const std::string&) {
    return 0;
}

std::optional<HostAddress> multiplayer::resolveHost(const std::string&) {
    return 0;
}

std::unique_ptr<Transport> Transport::listen(HostAddress, std::uint16_t, const Identity&) {
    return std::make_unique<fuzz::Wires>();
}

std::unique_ptr<Transport> Transport::dial(HostAddress, std::uint16_t, HostAddress, std::optional<PublicKey>) {
    return std::make_unique<fuzz::Wires>();
}
