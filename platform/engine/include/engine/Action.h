#pragma once

#include "engine/Geometry.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Node;

// A change of a node over time. Build actions with the functions of `act` and hand them to Node::runAction.
class ActionBase {
public:
    explicit ActionBase(float duration) : m_fDuration(duration) {}
    virtual ~ActionBase() = default;

    // Seconds; infinite for an action that repeats for ever.
    float duration() const { return m_fDuration; }

    // Reads the start values. A repeated action is started anew for each round.
    virtual void start(Node&) {}
    // Brings the target to its state `seconds` after the start. An easing may overshoot either end; `last` marks the
    // final call. `stopped` turns true when a callback cancels the action, and nothing more may happen then.
    virtual void seek(Node& target, float seconds, bool last, const bool& stopped) = 0;

private:
    float m_fDuration;
};

using Action = std::unique_ptr<ActionBase>;

// Maps elapsed share of time to share of the way; 0 to 0 and 1 to 1.
using Easing = std::function<float(float)>;

namespace ease {

Easing in(float rate);    // t to the power of rate
Easing out(float rate);   // t to the power of 1 / rate
Easing inOut(float rate); // `in`, mirrored for the second half
Easing circleIn();
Easing circleOut();
Easing quarticOut();
Easing exponentialIn();
Easing exponentialOut();
Easing backIn();
Easing backOut();
Easing bounceOut();
Easing elasticIn(float period = 0.3f);
Easing elasticOut(float period = 0.3f);
Easing elasticInOut(float period = 0.3f);

} // namespace ease

namespace act {

Action delay(float seconds);
Action call(std::function<void()> function);
Action hide();
Action removeSelf();

// The "by" actions add to whatever else moves the node meanwhile.
Action moveTo(float seconds, Vec2 position);
Action moveBy(float seconds, Vec2 offset);
Action jumpTo(float seconds, Vec2 position, float height, int jumps);
Action jumpBy(float seconds, Vec2 offset, float height, int jumps);
Action scaleTo(float seconds, float scale);
Action scaleTo(float seconds, float scaleX, float scaleY);
Action rotateBy(float seconds, float degrees);
// Fades start from the node's opacity at that moment.
Action fadeTo(float seconds, int opacity);
Action fadeIn(float seconds);
Action fadeOut(float seconds);
Action tintTo(float seconds, Color3 color);
// For a ProgressTimer.
Action progressTo(float seconds, float percentage);
Action progressFromTo(float seconds, float from, float to);

Action eased(Easing easing, Action action);
Action repeat(Action action, int times);
Action forever(Action action);
Action sequence(std::vector<Action> steps);
// All start together; it lasts as long as the longest.
Action together(std::vector<Action> parts);

template <class... Actions>
std::vector<Action> list(Actions... actions) {
    std::vector<Action> all;
    (all.push_back(std::move(actions)), ...);
    return all;
}

template <class... More>
Action sequence(Action first, More... more) {
    return sequence(list(std::move(first), std::move(more)...));
}

template <class... More>
Action together(Action first, More... more) {
    return together(list(std::move(first), std::move(more)...));
}

} // namespace act
} // namespace engine
