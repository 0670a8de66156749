#pragma once

#include "engine/Action.h"
#include "engine/Ref.h"

#include <cstring>
#include <string>

namespace engine {

class Node;

using PausedNodes = std::vector<WeakRef<Node>>;

// Names a timer of a node: by a text, or by the member function that it calls.
class TimerKey {
public:
    TimerKey(const char* name) : m_strBytes(name) {}
    template <class T, class... Params>
    TimerKey(void (T::*method)(Params...)) : m_strBytes(sizeof method, '\0') {
        std::memcpy(m_strBytes.data(), &method, sizeof method);
    }
    bool operator==(const TimerKey&) const = default;

private:
    std::string m_strBytes;
};

struct RunningAction;
struct Timer;

// Advances the actions, then the timers, of all running nodes. A callback may start and stop any of them and remove
// any node; what it starts first advances in the next pass.
class Scheduler {
public:
    void tick(float seconds);
    // Frees the stopped actions and timers, as the end of a tick does.
    void dropStopped();

    // Multiplies the time that every action and timer sees.
    void setTimeScale(float scale) { m_fTimeScale = scale; }
    float getTimeScale() const { return m_fTimeScale; }

    // Pause the actions, or the timers (updates and skeletal animations included), of every running node that has any,
    // and return the nodes that this call paused.
    PausedNodes pauseAllActions();
    PausedNodes pauseAllTimers();
    static void resumeActions(const PausedNodes& nodes);
    static void resumeTimers(const PausedNodes& nodes);

private:
    friend class Node;

    void tickActions(float seconds);
    void tickTimers(float seconds);

    // In the order in which they were started. Stopped entries stay until the end of a tick.
    std::vector<std::shared_ptr<RunningAction>> m_vecActions;
    std::vector<std::shared_ptr<Timer>> m_vecTimers;
    float m_fTimeScale = 1;
};

} // namespace engine
