/*
 * Interpolates between the two milestones around a stage, then scales load and rows, but not
 * balls, by a ten-stage rhythm.
 */
#include "Difficulty.h"

#include <algorithm>

namespace levels {

Difficulty difficultyAt(std::span<const Milestone> curve, int stage) {
    // The search leaves out the last milestone, so `to` is valid even for stages past it, which
    // extend the last segment.
    const auto to = std::find_if(curve.begin() + 1, curve.end() - 1, [&](auto& next) { return next.stage >= stage; });
    const auto from = to - 1;
    const auto blend = [&](int Difficulty::*field) {
        const int rise = to->difficulty.*field - from->difficulty.*field;
        return from->difficulty.*field + rise * (stage - from->stage) / (to->stage - from->stage);
    };
    const int beat = kRhythm[(stage - 1) % std::size(kRhythm)];
    return {blend(&Difficulty::balls), blend(&Difficulty::load) * beat / 100, blend(&Difficulty::rows) * beat / 100};
}

} // namespace levels
