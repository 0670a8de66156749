/*
 * Plays a turn-based map volley by volley: it reads the board into a View, lets chooseAim pick the
 * angle, shoots and steps the driver until the volley is over, as long as another turn comes.
 * Bricks, balls and target score are noted before the first shot, as yardsticks for what follows.
 * In each mode the map counts as cleared when no brick is left.
 */
#include "Eye.h"
#include "Play.h"
#include "core/hGameControl.h"
#include "drive/TurnGame.h"
#include "game/Block.h"
#include "game/Board.h"
#include "game/KorvaneGame.h"

#include <algorithm>
#include <stdexcept>

namespace bot {
namespace {

constexpr Habits kHabits{.alarmRow = 2, .loveOfPockets = 0.8f, .widestAim = 80};
constexpr int kMostTurns = 100;
// A flat ball that keeps coming down on bricks can stay up for over a minute.
constexpr float kLongestVolleySeconds = 180;
// From here on a mission comes with the fewest extra balls.
constexpr int kVeteranStages = 600;

Tile tileOf(const Block* block) {
    if (!block)
        return {};
    if (!block->isBreakBlock())
        return {Tile::Item};
    // Relies on the order of the enumeration: kinds from eBlock_BombRow upward are taken for
    // bombs.
    return {block->m_nBlockKind >= eBlock_BombRow ? Tile::Bomb : Tile::Brick, block->m_nDurability};
}

View lookAt(const KorvaneGame& game) {
    using namespace board;
    // kFirstCell is the middle of a cell, so half a cell is taken off both ways to reach the
    // corner that placeOf counts from.
    View view{.field = {0, kFloorY, kWidth, kCeilingY - kFloorY},
              .firstCellCorner = kFirstCell - engine::Vec2(kCellSize, kCellSize) * 0.5f,
              .cellSize = kCellSize,
              .launch = game.m_vLaunchPos,
              .balls = game.ballCount(),
              .tiles = {}};
    for (const auto& row : game.m_pBlock)
        std::ranges::transform(row, std::back_inserter(view.tiles.emplace_back()), tileOf);
    return view;
}

// Goes by what the bot sees, so items left on the board do not count.
int bricksOn(const KorvaneGame& game) {
    int count = 0;
    for (const auto& row : lookAt(game).tiles)
        count += std::ranges::count_if(row, &Tile::isTarget);
    return count;
}

KorvaneGame& open(drive::Driver& driver, Mode mode, int map) {
    if (mode != Mode::HundredBalls)
        return drive::startGame(driver, mode == Mode::Stage ? eGameKind_Stage : eGameKind_Today, map);
    // This mode draws its own map, and a restart deals the one that is named.
    KorvaneGame& game = drive::startGame(driver, eGameKind_Ball100);
    control().m_nStage = map;
    game.resetGameUI();
    drive::awaitTurn(driver);
    // Catches a restart that drew a map of its own after all; the outcome would otherwise be
    // booked under the wrong number.
    if (control().m_nStage != map)
        throw std::runtime_error("another map was dealt");
    return game;
}

// Returns the seconds until the player may aim again or the game is over.
float watchVolley(drive::Driver& driver, const KorvaneGame& game) {
    // Adds up frames stepped, not time on the clock, so the speed of the machine does not change
    // the result.
    float seconds = 0;
    for (; game.m_nGameOrder != eGameOrder_Ready && game.m_nGameOrder != eGameOrder_End; driver.step())
        if ((seconds += drive::kFrameSeconds) > kLongestVolleySeconds)
            throw std::runtime_error("a volley does not end");
    return seconds;
}

} // namespace

Outcome playTurnGame(Mode mode, int map, unsigned seed) {
    // For stage 5 the player has cleared 4, which makes it the next one to play.
    drive::Driver driver(
        {.player = drive::Player{.stagesCleared = mode == Mode::Stage ? map - 1 : kVeteranStages}, .seed = seed});
    driver.skipIntro();
    KorvaneGame& game = open(driver, mode, map);
    const int starScore = game.getTargetScore();
    const int bricks = bricksOn(game);
    const int balls = game.ballCount();

    std::mt19937 random(seed);
    Outcome outcome;
    do {
        if (++outcome.turns > kMostTurns)
            throw std::runtime_error("the game does not end");
        // Compared with the count at the start, so balls gained on the way raise no alarm.
        if (game.ballCount() < balls)
            throw std::runtime_error("a ball is lost");
        drive::shoot(driver, chooseAim(lookAt(game), kHabits, random));
        outcome.seconds += watchVolley(driver, game);
    } while (drive::awaitTurn(driver));

    outcome.cleared = bricksOn(game) == 0;
    if (mode == Mode::HundredBalls) {
        // With 40 bricks at the start and 10 left this gives 0.75; it falls below zero if more are
        // left than there were at first.
        outcome.share = 1 - static_cast<float>(bricksOn(game)) / bricks;
    } else if (mode == Mode::Stage) {
        outcome.share = static_cast<float>(game.m_nScore) / starScore;
        outcome.stars = control().getNowStageStar(eTab_Stage);
    }
    return outcome;
}

} // namespace bot
