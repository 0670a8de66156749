#include "Run.h"

#include "Actions.h"
#include "Checks.h"
#include "Session.h"
#include "popups/ResultLayer.h"

#include <fmt/format.h>

namespace monkey {
namespace {

// Back on the menu a stretch soon ends, or most of the time would be spent there.
constexpr int kMostMenuSeconds = 15;

void playStretch(Session& session) {
    Dice& dice = session.dice();
    const Mood mood = dice.pick({Mood::Calm, Mood::Calm, Mood::Restless, Mood::Wild});
    const int seconds = mood == Mood::Calm ? dice.between(30, 200) : dice.between(5, 60);
    const std::int64_t end = session.framesPlayed() + seconds * kFramesPerSecond;

    for (std::int64_t menuFrames = 0;
         session.framesPlayed() < end && menuFrames < kMostMenuSeconds * kFramesPerSecond;) {
        const std::int64_t before = session.framesPlayed();
        // A calm player's games are the long ones, so their ends get their share of wild input too.
        act(session, mood == Mood::Calm && session.driver().find<ResultLayer>()
                         ? dice.pick({Mood::Restless, Mood::Wild})
                         : mood);
        checkScreen(session);
        if (session.kind() == eGameKind_MainMenu)
            menuFrames += session.framesPlayed() - before;
    }
}

} // namespace

void run(std::uint64_t seed, int minutes, const desktop::Settings& settings, Journal& journal) {
    Session session(seed, settings, journal);
    while (session.framesPlayed() < std::int64_t{minutes} * 60 * kFramesPerSecond) {
        playStretch(session);
        if (session.dice().oneIn(2))
            checkTurnEnds(session);
        checkWayToMenu(session);
        enterSomeMode(session);
    }
    checkTurnEnds(session);
    checkWayToMenu(session);

    if (const std::vector<std::string> missing = session.driver().missing(); !missing.empty())
        throw std::runtime_error(fmt::format("assets are missing: {}", fmt::join(missing, " ")));
}

} // namespace monkey
