// The actions that change a node.

#include "engine/ProgressTimer.h"

#include <algorithm>

namespace engine::act {
namespace {

// Applies a share of the way to the target.
using Step = std::function<void(Node&, float)>;

// Splits an action in two: the plan runs when the action starts and reads the node as it is then,
// and the step it returns is applied at every seek. start must come before seek, since calling an
// empty step throws.
class Tween : public ActionBase {
public:
    // `plan` reads the start values.
    Tween(float seconds, std::function<Step(Node&)> plan)
        : ActionBase(std::max(seconds, 0.0f)), m_fnPlan(std::move(plan)) {}

    void start(Node& target) override { m_fnStep = m_fnPlan(target); }
    void seek(Node& target, float seconds, bool last, const bool&) override {
        // The last step gets exactly 1, and so does a tween of no length, which would otherwise
        // divide by 0. One second of four gives 0.25.
        m_fnStep(target, last || duration() == 0 ? 1 : seconds / duration());
    }

private:
    // Kept after use, so that starting the action again makes a new step with new start values.
    std::function<Step(Node&)> m_fnPlan;
    Step m_fnStep;
};

// Does nothing until its time is up.
class Cue : public ActionBase {
public:
    Cue(float seconds, std::function<void(Node&)> effect)
        : ActionBase(std::max(seconds, 0.0f)), m_fnEffect(std::move(effect)) {}

    // The effect waits for the last step; a delay has none and merely lets the time pass.
    void seek(Node& target, float, bool last, const bool&) override {
        if (last && m_fnEffect)
            m_fnEffect(target);
    }

private:
    std::function<void(Node&)> m_fnEffect;
};

template <class T>
T mix(T from, T to, float share) {
    // Returns `to` itself at the end, as the sum could miss it by a rounding error.
    return share == 1 ? to : from + (to - from) * share;
}

// From the value that `get` reads at the start to `to`.
template <class T, class Get, class Set>
Action towards(float seconds, T to, Get get, Set set) {
    return std::make_unique<Tween>(seconds, [=](Node& target) -> Step {
        // The start value is converted to the type of `to`, so that both ends mix alike.
        return [to, set, from = T(get(target))](Node& node, float share) { set(node, mix(from, to, share)); };
    });
}

// Adds the changes of `path` (share to offset) to the position.
template <class Path>
Action along(float seconds, Path path) {
    // Adds what is new since the last step, so other changes to the position are kept. For an
    // offset of 100, shares 0.25 and 0.5 add 25 and then 25 more. `covered` starts from zero at
    // each start.
    return std::make_unique<Tween>(seconds, [path](Node&) -> Step {
        return [path, covered = Vec2{}](Node& node, float share) mutable {
            const Vec2 offset = path(share);
            node.setPosition(node.getPosition() + (offset - std::exchange(covered, offset)));
        };
    });
}

// A parabola per jump that reaches `height` halfway. With height 50 and 2 jumps, share 0.25 is
// phase 0.5 and lifts by 50; share 1 is phase 0, so the node ends on the ground.
Vec2 jumpLift(float share, float height, int jumps) {
    const float phase = std::fmod(share * static_cast<float>(jumps), 1.0f);
    return {0, 4 * height * phase * (1 - phase)};
}

std::uint8_t mixChannel(std::uint8_t from, std::uint8_t to, float share) {
    // Mixed as floats and clamped before narrowing, so a share outside 0 to 1 cannot wrap a
    // channel around.
    return static_cast<std::uint8_t>(std::clamp(std::lround(mix<float>(from, to, share)), 0L, 255L));
}

// Does nothing to a node of another type; getProgress reads 0 from such a node.
void setProgress(Node& node, float percentage) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(&node))
        timer->setPercentage(percentage);
}

float getProgress(Node& node) {
    const auto* timer = dynamic_cast<ProgressTimer*>(&node);
    return timer ? timer->getPercentage() : 0;
}

} // namespace

Action delay(float seconds) {
    return std::make_unique<Cue>(seconds, nullptr);
}

Action call(std::function<void()> function) {
    // No length means it fires at the first seek. Calling an empty std::function would throw,
    // hence the check.
    return std::make_unique<Cue>(0, [function = std::move(function)](Node&) {
        if (function)
            function();
    });
}

Action hide() {
    return std::make_unique<Cue>(0, [](Node& node) { node.setVisible(false); });
}

Action removeSelf() {
    // Removal stops the node's actions, this one included; the scheduler's own reference keeps the
    // node alive until the step is over.
    return std::make_unique<Cue>(0, [](Node& node) { node.removeFromParent(); });
}

Action moveTo(float seconds, Vec2 position) {
    return towards(
        seconds, position, [](Node& node) { return node.getPosition(); },
        [](Node& node, Vec2 value) { node.setPosition(value); });
}

Action moveBy(float seconds, Vec2 offset) {
    return along(seconds, [offset](float share) { return offset * share; });
}

// Sets positions computed from the start, so it overrides other movement, where jumpBy adds to it.
Action jumpTo(float seconds, Vec2 position, float height, int jumps) {
    return std::make_unique<Tween>(seconds, [=](Node& target) -> Step {
        return [=, from = target.getPosition()](Node& node, float share) {
            node.setPosition(mix(from, position, share) + jumpLift(share, height, jumps));
        };
    });
}

Action jumpBy(float seconds, Vec2 offset, float height, int jumps) {
    return along(seconds, [=](float share) { return offset * share + jumpLift(share, height, jumps); });
}

Action scaleTo(float seconds, float scale) {
    return scaleTo(seconds, scale, scale);
}

Action scaleTo(float seconds, float scaleX, float scaleY) {
    return towards(
        seconds, Vec2{scaleX, scaleY}, [](Node& node) { return node.getScale(); },
        [](Node& node, Vec2 value) { node.setScale(value); });
}

Action rotateBy(float seconds, float degrees) {
    return std::make_unique<Tween>(seconds, [degrees](Node& target) -> Step {
        // Kept within a turn, so that a wheel that spins for hours stays smooth.
        return [degrees, from = std::fmod(target.getRotation(), 360.0f)](Node& node, float share) {
            // The end is not wrapped: 350 turned by 20 ends at 370, which the next start reads as
            // 10.
            node.setRotation(from + degrees * share);
        };
    });
}

Action fadeTo(float seconds, int opacity) {
    // Mixed as a float and rounded when set: halfway from 0 to 255 is 127.5, set as 128.
    return towards(
        seconds, static_cast<float>(opacity), [](Node& node) { return node.getOpacity(); },
        [](Node& node, float value) { node.setOpacity(static_cast<int>(std::lround(value))); });
}

Action fadeIn(float seconds) {
    return fadeTo(seconds, 255);
}

Action fadeOut(float seconds) {
    return fadeTo(seconds, 0);
}

Action tintTo(float seconds, Color3 color) {
    return std::make_unique<Tween>(seconds, [color](Node& target) -> Step {
        return [color, from = target.getColor()](Node& node, float share) {
            node.setColor({mixChannel(from.r, color.r, share), mixChannel(from.g, color.g, share),
                           mixChannel(from.b, color.b, share)});
        };
    });
}

Action progressTo(float seconds, float percentage) {
    return towards(seconds, percentage, getProgress, setProgress);
}

Action progressFromTo(float seconds, float from, float to) {
    // The start is the given value, whatever the timer shows; it takes effect with the first seek.
    return towards(
        seconds, to, [from](Node&) { return from; }, setProgress);
}

} // namespace engine::act
