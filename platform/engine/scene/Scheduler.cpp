/*
 * Advances the running actions and timers of all nodes, once per tick, and owns their entries.
 * Callbacks may start and stop entries at will: new ones are appended, and stopped ones stay in
 * place, marked, until both passes are over. Entries whose node is not running or is paused stand
 * still and lose no time.
 */
#include "engine/Node.h"
#include "scene/Running.h"

#include <algorithm>

namespace engine {
namespace {

// Freeing an entry frees what its callback captured, which may start or stop others; so the list is settled first.
template <class Entry>
void dropStoppedOf(std::vector<std::shared_ptr<Entry>>& entries) {
    std::vector<std::shared_ptr<Entry>> stopped;
    for (std::shared_ptr<Entry>& entry : entries) {
        // Moving an entry out leaves a null behind, which the erase below then collects.
        if (entry->stopped)
            stopped.push_back(std::move(entry));
    }
    if (!stopped.empty())
        std::erase(entries, nullptr);
}

template <class Entry>
PausedNodes pauseTargets(const std::vector<std::shared_ptr<Entry>>& entries, bool Node::*paused) {
    PausedNodes nodes;
    for (const std::shared_ptr<Entry>& entry : entries) {
        // A node that was paused already is left out, so resuming this list does not wake it. The
        // exchange also lists a node with several entries once.
        if (!entry->stopped && entry->target->isRunning() && !std::exchange(entry->target->*paused, true))
            nodes.emplace_back(entry->target);
    }
    return nodes;
}

void resumeTargets(const PausedNodes& nodes, bool Node::*paused) {
    for (Node* node : nodes) {
        if (node)
            node->*paused = false;
    }
}

} // namespace

void Scheduler::tick(float seconds) {
    const float scaled = seconds * m_fTimeScale;
    tickActions(scaled);
    tickTimers(scaled);
    dropStopped();
}

void Scheduler::dropStopped() {
    dropStoppedOf(m_vecActions);
    dropStoppedOf(m_vecTimers);
}

void Scheduler::tickActions(float seconds) {
    // The count is fixed first, so entries added by callbacks wait for the next tick. Entries live
    // on the heap, so the reference survives growth of the list, but dropStopped must not run in
    // here.
    for (std::size_t i = 0, count = m_vecActions.size(); i < count; ++i) {
        RunningAction& running = *m_vecActions[i];
        if (running.stopped || !running.target->isRunning() || running.target->m_bActionsPaused)
            continue;

        // The effect may drop the last other reference to the node, for instance by removing it
        // from its parent.
        const RefPtr<Node> target = running.target;
        running.elapsed += seconds;
        const float duration = running.action->duration();
        const bool last = running.elapsed >= duration - kTimeTolerance;
        // The last step gets the exact duration, whatever the frame time. The stopped flag is
        // passed by reference, so seek can notice a stop made during its own run.
        running.action->seek(*target, last ? duration : static_cast<float>(running.elapsed), last, running.stopped);
        if (last && !running.stopped)
            target->stopAction(running);
    }
}

void Scheduler::tickTimers(float seconds) {
    for (std::size_t i = 0, count = m_vecTimers.size(); i < count; ++i) {
        Timer& timer = *m_vecTimers[i];
        if (timer.stopped || !timer.target->isRunning() || timer.target->m_bTimersPaused)
            continue;

        timer.sinceCall += seconds;
        timer.untilDue -= seconds;
        if (timer.untilDue > kTimeTolerance)
            continue;

        const RefPtr<Node> target = timer.target;
        // Lateness is made up for in the next round, but missed rounds are not.
        timer.untilDue = std::max(timer.untilDue + timer.interval, 0.0f);
        // Stopped before the call, so that the callback finds its key free and can schedule it
        // anew.
        if (!timer.repeats)
            target->stopTimer(timer);
        // The callback receives the real time since its last call, not the interval.
        timer.function(std::exchange(timer.sinceCall, 0.0f));
    }
}

PausedNodes Scheduler::pauseAllActions() {
    return pauseTargets(m_vecActions, &Node::m_bActionsPaused);
}

PausedNodes Scheduler::pauseAllTimers() {
    return pauseTargets(m_vecTimers, &Node::m_bTimersPaused);
}

void Scheduler::resumeActions(const PausedNodes& nodes) {
    resumeTargets(nodes, &Node::m_bActionsPaused);
}

void Scheduler::resumeTimers(const PausedNodes& nodes) {
    resumeTargets(nodes, &Node::m_bTimersPaused);
}

} // namespace engine
