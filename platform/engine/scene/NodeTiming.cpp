// A node's actions and timers.

#include "engine/Director.h"
#include "scene/Running.h"

#include <algorithm>

namespace engine {

// The action starts at once, before the scheduler first ticks it, so start values are read now.
// The scheduler's list owns the entry; m_vecActions holds a bare pointer for finding and stopping
// it.
void Node::runAction(Action action, int tag) {
    if (!action)
        return;
    action->start(*this);
    auto running = std::make_shared<RunningAction>(RunningAction{this, std::move(action), tag});
    m_vecActions.push_back(running.get());
    Director::getInstance()->getScheduler().m_vecActions.push_back(std::move(running));
}

void Node::runAfter(float seconds, std::function<void()> function) {
    runAction(act::sequence(act::delay(seconds), act::call(std::move(function))));
}

// The entry itself stays with the scheduler until its dropStopped, so an action can be stopped
// from within its own callback.
void Node::stopAction(RunningAction& action) {
    action.stopped = true;
    std::erase(m_vecActions, &action);
    // A pause holds what runs at that moment, not what is started after all of that has gone.
    if (m_vecActions.empty())
        m_bActionsPaused = false;
}

// stopAction erases the entry it is given, so the list shrinks with each round.
void Node::stopAllActions() {
    while (!m_vecActions.empty())
        stopAction(*m_vecActions.back());
}

void Node::stopActionByTag(int tag) {
    const auto found = std::ranges::find(m_vecActions, tag, &RunningAction::tag);
    if (found != m_vecActions.end())
        stopAction(**found);
}

bool Node::hasActionWithTag(int tag) const {
    return std::ranges::find(m_vecActions, tag, &RunningAction::tag) != m_vecActions.end();
}

void Node::schedule(const TimerKey& key, std::function<void(float)> function, float interval) {
    if (Timer* timer = findTimer(key); timer && timer->repeats) {
        // An existing repeating timer keeps its function and the time already waited; the new
        // function is dropped. Going from interval 2 to 3 with 0.5 left gives 0.5 + 3 - 2 = 1.5
        // left.
        timer->untilDue += interval - std::exchange(timer->interval, interval);
        return;
    }
    startTimer(key, std::move(function), interval, true);
}

void Node::scheduleOnce(const TimerKey& key, std::function<void(float)> function, float delay) {
    startTimer(key, std::move(function), delay, false);
}

void Node::startTimer(const TimerKey& key, std::function<void(float)> function, float interval, bool repeats) {
    // Keeps keys unique within a node, which findTimer relies on.
    unschedule(key);
    // The last value is untilDue, so the first call comes after one full interval.
    auto timer = std::make_shared<Timer>(Timer{this, key, std::move(function), interval, repeats, interval});
    m_vecTimers.push_back(timer.get());
    Director::getInstance()->getScheduler().m_vecTimers.push_back(std::move(timer));
}

Timer* Node::findTimer(const TimerKey& key) const {
    const auto found = std::ranges::find(m_vecTimers, key, &Timer::key);
    return found == m_vecTimers.end() ? nullptr : *found;
}

void Node::stopTimer(Timer& timer) {
    timer.stopped = true;
    std::erase(m_vecTimers, &timer);
}

void Node::unschedule(const TimerKey& key) {
    if (Timer* timer = findTimer(key))
        stopTimer(*timer);
}

void Node::unscheduleAll() {
    while (!m_vecTimers.empty())
        stopTimer(*m_vecTimers.back());
}

} // namespace engine
