// The actions that are made of other actions.

#include "scene/Running.h"

#include <algorithm>
#include <limits>

namespace engine::act {
namespace {

bool reached(float seconds, float end) {
    return seconds >= end - kTimeTolerance;
}

float totalDuration(const std::vector<Action>& actions) {
    float total = 0;
    for (const Action& action : actions)
        total += action->duration();
    return total;
}

float longestDuration(const std::vector<Action>& actions) {
    float longest = 0;
    for (const Action& action : actions)
        longest = std::max(longest, action->duration());
    return longest;
}

// Bends the time of the inner action and leaves its length alone. With a duration of 2 and a
// squaring curve, second 1 gives a share of 0.25, so the inner action is sought to 0.5.
class Eased : public ActionBase {
public:
    Eased(Easing easing, Action inner)
        : ActionBase(inner->duration()), m_fnEasing(std::move(easing)), m_pInner(std::move(inner)) {}

    void start(Node& target) override { m_pInner->start(target); }
    void seek(Node& target, float seconds, bool last, const bool& stopped) override {
        // The last call lands exactly on the end whatever the curve returns, and a zero duration
        // is not divided by. The share itself is not clamped, as some curves overshoot.
        const float share = last || duration() == 0 ? 1 : m_fnEasing(std::clamp(seconds / duration(), 0.0f, 1.0f));
        m_pInner->seek(target, share * duration(), last, stopped);
    }

private:
    Easing m_fnEasing;
    Action m_pInner;
};

// Runs its steps in order, for a number of rounds.
class Sequence : public ActionBase {
public:
    static constexpr float kForEver = std::numeric_limits<float>::infinity();

    // Endless rounds are told apart first, since infinity times a zero length is not a number. The
    // base reads the steps before they are moved away, and m_bInstant reads the member after.
    Sequence(std::vector<Action> steps, float rounds)
        : ActionBase(rounds == kForEver ? kForEver : totalDuration(steps) * rounds), m_vecSteps(std::move(steps)),
          m_fRounds(rounds), m_bInstant(totalDuration(m_vecSteps) == 0) {}

    void start(Node& target) override {
        m_nDone = 0;
        m_stepStart = 0;
        if (!isOver())
            current().start(target);
    }

    // One call may finish several steps. With steps of 1 and 2 seconds, a seek to 1.5 ends the
    // first, starts the second and seeks it to 0.5. The time left over is carried on, so rounds do
    // not drift. A step may raise stopped while it runs, hence the check before the next one
    // starts.
    void seek(Node& target, float seconds, bool last, const bool& stopped) override {
        while (!isOver() && !stopped) {
            ActionBase& step = current();
            const float intoStep = static_cast<float>(seconds - m_stepStart);
            if (!last && !reached(intoStep, step.duration()))
                return step.seek(target, std::max(intoStep, 0.0f), false, stopped);

            step.seek(target, step.duration(), true, stopped);
            m_stepStart += step.duration();
            ++m_nDone;
            if (!isOver() && !stopped)
                current().start(target);
            // Endless rounds that take no time would never let the frame end.
            if (m_bInstant && m_fRounds == kForEver && m_nDone % m_vecSteps.size() == 0)
                return;
        }
    }

private:
    // The test for no steps comes first, as roundsDone divides by their number.
    bool isOver() const { return m_vecSteps.empty() || static_cast<float>(roundsDone()) >= m_fRounds; }
    std::size_t roundsDone() const { return m_nDone / m_vecSteps.size(); }
    // m_nDone counts on across rounds: with 3 steps, a count of 7 means two full rounds and step 1
    // of the third.
    ActionBase& current() const { return *m_vecSteps[m_nDone % m_vecSteps.size()]; }

    std::vector<Action> m_vecSteps;
    float m_fRounds;
    bool m_bInstant;
    std::size_t m_nDone = 0;
    // A double, as it keeps growing in an endless sequence and a float would lose the fractions of
    // a second.
    double m_stepStart = 0;
};

class Together : public ActionBase {
public:
    explicit Together(std::vector<Action> parts) : ActionBase(longestDuration(parts)), m_vecParts(std::move(parts)) {}

    void start(Node& target) override {
        m_vecDone.assign(m_vecParts.size(), false);
        for (const Action& part : m_vecParts)
            part->start(target);
    }

    void seek(Node& target, float seconds, bool last, const bool& stopped) override {
        for (std::size_t i = 0; i < m_vecParts.size() && !stopped; ++i) {
            if (m_vecDone[i])
                continue;
            ActionBase& part = *m_vecParts[i];
            // The longest parts follow an easing past their end instead of finishing early.
            m_vecDone[i] = last || (part.duration() < duration() && reached(seconds, part.duration()));
            // A part of 1 second beside one of 3, sought to 1.2, gets its end once and is then
            // skipped.
            part.seek(target, m_vecDone[i] ? part.duration() : seconds, m_vecDone[i], stopped);
        }
    }

private:
    std::vector<Action> m_vecParts;
    std::vector<bool> m_vecDone;
};

} // namespace

Action eased(Easing easing, Action action) {
    return std::make_unique<Eased>(std::move(easing), std::move(action));
}

Action repeat(Action action, int times) {
    // A negative count becomes zero rounds, which is over before it starts.
    return std::make_unique<Sequence>(list(std::move(action)), static_cast<float>(std::max(times, 0)));
}

Action forever(Action action) {
    return std::make_unique<Sequence>(list(std::move(action)), Sequence::kForEver);
}

Action sequence(std::vector<Action> steps) {
    return std::make_unique<Sequence>(std::move(steps), 1);
}

Action together(std::vector<Action> parts) {
    return std::make_unique<Together>(std::move(parts));
}

} // namespace engine::act
