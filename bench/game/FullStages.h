#pragma once

#include "Measure.h"
#include "drive/Driver.h"
#include "support/TempFolder.h"

namespace bench {

enum class Game { TurnBased, RealTime };

// What was on the board in the measured frames.
struct Crowd {
    std::string describe() const;

    Samples flyingBalls;
    Samples blocks;
};

// The game, launched on maps that are fuller than any that it ships with. Bricks are as much harder as there are more
// balls, so a volley takes the same course whatever their number.
class FullStages {
public:
    // Is handed a function that plays one frame, and calls it once.
    using FrameRunner = std::function<void(const std::function<void()>& playFrame)>;

    FullStages();

    // Plays some seconds of a volley with 100 or 1,000 balls owned. Each round aims differently. All frames go to
    // `warmUp` until the balls are out, and then to `measure`.
    void playVolley(Game game, int balls, int round, Crowd& crowd, const FrameRunner& warmUp,
                    const FrameRunner& measure);

private:
    support::TempFolder m_assets;
    drive::Driver m_driver;
};

} // namespace bench
