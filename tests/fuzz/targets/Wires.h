#pragma once

#include "multiplayer/Transport.h"

#include <set>

namespace fuzz {

multiplayer::ByteView bytesOf(std::string_view text);

// One byte that says what happens, one of length, and that many bytes.
struct Record {
    std::uint8_t code = 0;
    multiplayer::ByteView body;
};

std::vector<Record> recordsOf(std::string_view input);

// The transport without a socket that every server and client of this program gets. What is put on it arrives with the
// owner's next poll. It throws when its owner sends a packet that the other end could not read.
class Wires final : public multiplayer::Transport {
public:
    using LinkId = multiplayer::LinkId;

    // Null unless a server or a client has one.
    static Wires* current();

    Wires();
    ~Wires() override;

    // Opens the link first, if need be.
    void deliver(LinkId link, multiplayer::ByteView packet);
    void cut(LinkId link, multiplayer::Error reason);
    // A congested link takes no packets.
    void toggleCongestion(LinkId link);

    std::uint16_t port() const override { return 1; }
    std::size_t receiveBuffer() const override { return kServerReceiveBuffer; }
    // Each link from an address of its own.
    multiplayer::HostAddress addressOf(LinkId link) const override {
        return static_cast<multiplayer::HostAddress>(link);
    }
    std::chrono::milliseconds silence(LinkId) const override { return {}; }
    void poll(Handler& handler, std::chrono::milliseconds wait) override;
    bool send(LinkId link, multiplayer::ByteView packet) override;
    void flush() override {}
    void close(LinkId link) override;
    void abort(LinkId link, multiplayer::Error reason) override;

private:
    std::vector<std::pair<LinkId, multiplayer::Bytes>> m_packets;
    std::map<LinkId, multiplayer::Error> m_closing;
    std::set<LinkId> m_open;
    std::set<LinkId> m_congested;
};

} // namespace fuzz
