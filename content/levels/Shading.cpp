#include "Families.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace levels {
namespace {

// The games colour a brick by its share of the strongest, so a wide range of strengths shows the most colours.
constexpr int kWeakest = 25;
constexpr int kStrongest = 100;

struct Place {
    int x, y;   // from the top left
    int dx, dy; // distance from the centre
};

// Only the order and spacing of a pattern's values matter: they are stretched over the range of strengths.
using Pattern = int (*)(Place);

constexpr Pattern kPatterns[] = {
    [](Place p) { return -p.y; },                  // stronger towards the top
    [](Place p) { return -p.dx - p.dy; },          // a hard core
    [](Place p) { return p.dx + p.dy; },           // a hard shell
    [](Place p) { return -std::max(p.dx, p.dy); }, // nested boxes
    [](Place p) { return -p.dx; },                 // a spine
    [](Place p) { return p.dx - p.y; },            // a V
    [](Place p) { return -p.dx - p.y; },           // a peak
    [](Place p) { return p.x - p.y; },             // a diagonal sweep
    [](Place p) { return -p.dy; },                 // a belt
};

} // namespace

void shade(Board& figure, Random& random) {
    const Pattern pattern = random.pick(kPatterns);
    const auto valueAt = [&](Spot spot) {
        const int dy = std::abs(2 * spot.y - figure.height() + 1) / 2;
        return pattern({spot.x, spot.y, std::abs(spot.x - figure.width() / 2), dy});
    };

    std::vector<Spot> bricks = figure.spots();
    std::erase_if(bricks, [&](Spot spot) { return !figure[spot].isBrick(); });
    int low = INT_MAX, high = INT_MIN;
    for (Spot spot : bricks) {
        low = std::min(low, valueAt(spot));
        high = std::max(high, valueAt(spot));
    }
    for (Spot spot : bricks)
        figure[spot].strength = kStrongest - (kStrongest - kWeakest) * (high - valueAt(spot)) / std::max(1, high - low);
}

} // namespace levels
