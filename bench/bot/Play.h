#pragma once

// One try at one map, in a freshly launched game, by touches alone and without items or continues.
namespace bot {

enum class Mode { Stage, Mission, HundredBalls, RealTime };

struct Outcome {
    bool cleared = false;
    int stars = 0;
    // Volleys; in the real-time game, descents.
    int turns = 0;
    // From the first shot to the result, without any time to think.
    float seconds = 0;
    // Of the score that three stars take; in a 100-ball game, of the bricks.
    float share = 0;
};

// These throw when the game gets stuck or loses a ball. The same seed gives the same game.
Outcome playTurnGame(Mode mode, int map, unsigned seed);
Outcome playRealTimeGame(int stage, unsigned seed);

} // namespace bot
