#include "Newcomers.h"

#include "Attacks.h"

namespace honest {

Searcher::Searcher(const multiplayer::Endpoint& server, multiplayer::HostAddress from, const std::string& appId)
    : client(*this, appId, "1") {
    client.connect({server, "1", "searcher", attacks::dotted(from)});
}

void Searcher::connectReturn(multiplayer::Error error) {
    if (error == multiplayer::Error::None)
        client.opJoinRandomOrCreateRoom();
}

void Searcher::joinRoomEventAction(int playerCount) {
    if (playerCount == multiplayer::kRoomSize)
        client.opRaiseEvent(0, {});
}

Newcomer::Newcomer(const multiplayer::Endpoint& server, multiplayer::HostAddress from, const std::string& appId,
                   bool search)
    : client(*this, appId, "newcomer"), searches(search) {
    client.connect({server, "newcomer", "newcomer", attacks::dotted(from)});
}

void Newcomer::connectReturn(multiplayer::Error error) {
    if (error != multiplayer::Error::None) {
        refusedFor = error;
        return;
    }
    answeredAfter = Clock::now() - askedAt;
    if (searches)
        client.opJoinRandomOrCreateRoom();
}

} // namespace honest
