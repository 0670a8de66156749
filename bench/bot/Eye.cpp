/*
 * Tries aims at even steps from the widest on the left to the widest on the right, and scores each
 * by following the ball's centre to the first brick or obstacle. Random errors from the caller's
 * generator blur each score and the winning aim. Nothing is kept between calls.
 */
#include "Eye.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace bot {
namespace {

using engine::Vec2;

constexpr float kAimStep = 2;
constexpr float kHandError = 0.7f; // degrees
constexpr float kJudgementError = 0.15f;
constexpr float kStride = 8;
constexpr float kBallRadius = 10;
constexpr int kMostBanks = 2;

struct Place {
    int column = 0;
    int row = 0;

    bool operator==(const Place&) const = default;
};

struct SightLine {
    std::optional<Place> struck;
    int items = 0;
    bool reachesCeiling = false;
};

// Floors instead of truncating, so that a point just left of or below the grid gets -1 and not
// cell 0: with cells of 50, an offset of -10 gives -0.2 and so -1.
Place placeOf(const View& view, Vec2 point) {
    const Vec2 offset = point - view.firstCellCorner;
    return {static_cast<int>(std::floor(offset.x / view.cellSize)),
            static_cast<int>(std::floor(offset.y / view.cellSize))};
}

Tile tileAt(const View& view, Place place) {
    // The row is checked first, since the column bound is read from that very row.
    const bool inside = place.row >= 0 && place.row < std::ssize(view.tiles) && place.column >= 0 &&
                        place.column < std::ssize(view.tiles[place.row]);
    return inside ? view.tiles[place.row][place.column] : Tile{};
}

std::optional<Place> solidTouchedAt(const View& view, Vec2 centre) {
    // The centre comes first, so a brick straight ahead wins over one that the ball's side grazes.
    for (const float aside : {0.0f, -kBallRadius, kBallRadius}) {
        const Place place = placeOf(view, centre + Vec2(aside, 0));
        if (const Tile tile = tileAt(view, place); tile.isTarget() || tile.kind == Tile::Obstacle)
            return place;
    }
    return std::nullopt;
}

SightLine follow(const View& view, float degrees) {
    SightLine line;
    Vec2 stride = Vec2(0, kStride).rotated(-engine::toRadians(degrees));
    Place previous = placeOf(view, view.launch);
    int banks = 0;
    // The line ends at a solid tile, below the launch height or at the third bank.
    for (Vec2 at = view.launch + stride; at.y >= view.launch.y && banks <= kMostBanks; at = at + stride) {
        if ((line.struck = solidTouchedAt(view, at)))
            break;
        const Place place = placeOf(view, at);
        // `previous` moves on with each stride, so an item counts once however many strides in a
        // row land in its cell.
        line.items += std::exchange(previous, place) != place && tileAt(view, place).kind == Tile::Item;
        // Turns the stride only while it heads for that wall; a ball still past the limit after a
        // bank is not turned back again.
        if (stride.x < 0 ? at.x < view.field.x + kBallRadius : at.x > view.field.x + view.field.width - kBallRadius) {
            stride.x = -stride.x;
            ++banks;
        }
        if (stride.y > 0 && at.y > view.field.y + view.field.height - kBallRadius) {
            stride.y = -stride.y;
            line.reachesCeiling = true;
        }
    }
    return line;
}

// The number of rows when there is no brick.
int lowestBrickRow(const View& view) {
    const auto hasBrick = [](const auto& row) { return std::ranges::any_of(row, &Tile::isTarget); };
    return static_cast<int>(std::ranges::find_if(view.tiles, hasBrick) - view.tiles.begin());
}

// For example, a brick of durability 5 in the lowest row, met by 20 balls at half the widest aim,
// without the ceiling: 1 + 0.75 spare + 2 for the row + 0.75 for the slant = 4.5, and 12 more at
// or below the alarm row.
float worthOf(const View& view, const Habits& habits, float degrees) {
    constexpr float kItemWorth = 1, kBombWorth = 1, kThreatWorth = 12, kLowRowWorth = 2, kSlantWorth = 1.5f;
    const SightLine line = follow(view, degrees);
    float worth = kItemWorth * line.items;
    if (!line.struck || !tileAt(view, *line.struck).isTarget())
        return worth;

    const Tile brick = tileAt(view, *line.struck);
    const int lowest = lowestBrickRow(view);
    const int depth = line.struck->row - lowest;
    // Balls that are left over once a weak brick has gone fly on into the figure.
    const float spare = std::max(0.0f, 1 - static_cast<float>(brick.durability) / view.balls);
    worth += 1 + spare + kBombWorth * (brick.kind == Tile::Bomb) + kLowRowWorth / (1 + depth);
    worth += kSlantWorth * std::abs(degrees) / habits.widestAim;
    worth += habits.loveOfPockets * (std::min(depth, 4) + 4 * line.reachesCeiling);
    return worth + kThreatWorth * (line.struck->row <= habits.alarmRow && depth == 0);
}

} // namespace

float chooseAim(const View& view, const Habits& habits, std::mt19937& random) {
    std::normal_distribution<float> error;
    // Lies below a worth of zero, so when no line meets anything the first aim, the leftmost, is
    // taken.
    float bestAim = 0, bestWorth = -1;
    for (float aim = -habits.widestAim; aim <= habits.widestAim; aim += kAimStep) {
        const float worth = worthOf(view, habits, aim) * (1 + kJudgementError * error(random));
        if (worth > bestWorth) {
            bestWorth = worth;
            bestAim = aim;
        }
    }
    // The hand's error comes after the choice and can carry the aim slightly past widestAim.
    return bestAim + kHandError * error(random);
}

} // namespace bot
