#include "Run.h"

#include "Actions.h"
#include "Checks.h"
#include "Phone.h"
#include "popups/ResultLayer.h"

#include <fmt/format.h>

namespace monkey {
namespace {

// Back on the menu a stretch soon ends, or most of the time would be spent there.
constexpr int kMostMenuSeconds = 15;

void playStretch(Phone& phone) {
    Dice& dice = phone.dice();
    const Mood mood = dice.pick({Mood::Calm, Mood::Calm, Mood::Restless, Mood::Wild});
    const int seconds = mood == Mood::Calm ? dice.between(30, 200) : dice.between(5, 60);
    const std::int64_t end = phone.framesPlayed() + seconds * kFramesPerSecond;

    for (std::int64_t menuFrames = 0; phone.framesPlayed() < end && menuFrames < kMostMenuSeconds * kFramesPerSecond;) {
        const std::int64_t before = phone.framesPlayed();
        // A calm player's games are the long ones, so their ends get their share of wild input too.
        act(phone,
            mood == Mood::Calm && phone.driver().find<ResultLayer>() ? dice.pick({Mood::Restless, Mood::Wild}) : mood);
        checkScreen(phone);
        if (phone.kind() == eGameKind_MainMenu)
            menuFrames += phone.framesPlayed() - before;
    }
}

} // namespace

void run(std::uint64_t seed, int minutes, const desktop::Settings& settings, Journal& journal) {
    Phone phone(seed, settings, journal);
    while (phone.framesPlayed() < std::int64_t{minutes} * 60 * kFramesPerSecond) {
        playStretch(phone);
        if (phone.dice().oneIn(2))
            checkTurnEnds(phone);
        checkWayToMenu(phone);
        enterSomeMode(phone);
    }
    checkTurnEnds(phone);
    checkWayToMenu(phone);

    if (const std::vector<std::string> missing = phone.driver().missing(); !missing.empty())
        throw std::runtime_error(fmt::format("assets are missing: {}", fmt::join(missing, " ")));
}

} // namespace monkey
