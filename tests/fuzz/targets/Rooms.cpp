/*
 * Drives a match server or a client with scripted events through the in-memory transport. A record
 * becomes a packet, a cut or a change of congestion on a link, or a request to the client, and the
 * end under test then gets one turn to react before the next record. The server's run checks log
 * lines; the client's run uses a listener whose flags follow one connection and expose reports
 * that come out of order.
 */
#include "Targets.h"
#include "Wires.h"
#include "multiplayer/Client.h"
#include "rooms/Server.h"

#include <algorithm>
#include <functional>
#include <utility>

using namespace multiplayer;

namespace fuzz {
namespace {

// A record's code is its deed plus this many times a link or a request.
constexpr int kDeedCount = 4;
// For the server, code 9 is a cut, 9 % 4 = 1, on link 9 / 4 % 5 = 2. For the client, code 7 is an
// ask, 7 % 4 = 3, for request 7 / 4 = 1.
enum Deed { kDeliver, kCut, kCongest, kAsk };

constexpr LinkId kLinkCount = 5;

// kAsk has no case of its own: matchServer lets it count as a delivery, and matchClient handles it
// before coming here.
void act(Wires& wires, LinkId link, const Record& record) {
    switch (record.code % kDeedCount) {
    case kCut:
        return wires.cut(link, record.body.empty() ? Error::ConnectionLost : static_cast<Error>(record.body[0]));
    case kCongest:
        return wires.toggleCongestion(link);
    default:
        return wires.deliver(link, record.body);
    }
}

void checkLogLine(const std::string& line) {
    // Comparing as unsigned char keeps bytes from 0x80 up, as in UTF-8, from turning negative and
    // counting as control characters.
    require(std::ranges::none_of(line, [](unsigned char c) { return c < ' '; }), "no client can forge a log line");
}

// Checks that the client's reports come in an order that its listener can rely on.
class Player final : public Listener {
public:
    Player() { connect(); }

    void ask(int request, ByteView body) {
        const std::string text(body.begin(), body.end());
        // Leaving clears m_bSeated as soon as the client accepts the request, without waiting for
        // a report; a refused request keeps the seat.
        const std::function<void()> requests[] = {
            [&] { client.opJoinRandomOrCreateRoom(); },
            [&] { client.opJoinRandomRoom("lobby", text); },
            [&] {
                client.opCreateRoom({text, {{"C0", 1}}});
            },
            [&] { client.opRaiseEvent(0, body); },
            [&] { m_bSeated &= !client.opLeaveRoom(); },
            [&] { client.disconnect(); },
            [&] { connect(); },
        };
        // The number can reach 63, so it wraps round: 8 % 7 picks request 1.
        requests[request % std::size(requests)]();
    }

    Client client{*this, "app", "1"};

private:
    void connect() {
        if (client.connect({})) {
            // Reset before service, which may already report on the new connection. A refused
            // connect keeps the old flags.
            m_bAnswered = m_bEnded = m_bSeated = false;
            client.service();
        }
    }

    void connectReturn(Error) override { require(!std::exchange(m_bAnswered, true), "a connect has one outcome"); }
    void disconnectReturn() override { require(!std::exchange(m_bEnded, true), "a connection ends once"); }
    void serverErrorReturn(Error error) override { require(describe(error), "every reason has a description"); }

    void joinRoomEventAction(int) override {
        require(m_bAnswered && !m_bEnded, "a room is entered only while connected");
        m_bSeated = true;
    }

    void leaveRoomEventAction() override { require(m_bSeated, "only a room that we are in is left by others"); }

    void customEventAction(std::uint8_t, ByteView payload) override {
        require(m_bSeated && payload.size() <= kMaxPayloadSize, "events are small, and come only in a room");
    }

    bool m_bAnswered = false;
    bool m_bEnded = false;
    bool m_bSeated = false;
};

} // namespace

void matchServer(std::string_view input) {
    rooms::Server server({}, checkLogLine);
    for (const Record& record : recordsOf(input)) {
        act(*Wires::current(), record.code / kDeedCount % kLinkCount, record);
        server.poll({});
    }
}

void matchClient(std::string_view input) {
    Player player;
    for (const Record& record : recordsOf(input)) {
        // Without a current transport the record is skipped, but the client is still serviced.
        if (record.code % kDeedCount == kAsk)
            player.ask(record.code / kDeedCount, record.body);
        else if (Wires* wires = Wires::current())
            act(*wires, Transport::kDialledLink, record);
        player.client.service();
    }
}

} // namespace fuzz
