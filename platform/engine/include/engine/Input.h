#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"

#include <functional>
#include <map>

namespace engine {

class Node;

constexpr int kNoFinger = -1;

// One finger, in design pixels of the window.
struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 previousLocation;
    Vec2 startLocation;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

enum class Key { Other, Back, Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9 };

// Whether a touch that a listener takes is still offered to the nodes drawn below it.
enum class TouchMode { Swallow, Share };

// A new touch is offered to the listeners of the visible nodes, topmost first. Only those whose `began` answers true
// hear the rest of it, and only while their node stays in the running scene. Any function may be left empty.
struct TouchListener {
    TouchMode mode = TouchMode::Swallow;
    std::function<bool(const Touch&)> began;
    std::function<void(const Touch&)> moved;
    std::function<void(const Touch&)> ended;
    std::function<void(const Touch&)> cancelled;
    // For a button: its press ends, as cancelled, as soon as a popup lies over the point where the finger went down,
    // even when that popup has gone again before the finger lifts.
    bool endsWhenCovered = false;
};

// Hears every key while it is enabled and its node is in the running scene. See Node::addKeyListener.
struct KeyListener {
    std::function<void(Key)> released;
    std::function<void(Key)> pressed;
    bool enabled = true;
};

// Delivers input to the nodes of one scene. Hosts post input through the Director.
class InputDispatcher {
public:
    void touch(Node& scene, TouchPhase phase, int id, Vec2 location);
    void key(Node& scene, Key key, bool pressed);
    void wheel(Node& scene, Vec2 location, float notches);
    void cancelTouches();
    // Cancels the presses of buttons that something has come to cover; see TouchListener::endsWhenCovered.
    void endCoveredPresses();

    // The button (or other taker) that a tap at this point would reach; changes nothing.
    static Node* hitTest(Node& scene, Vec2 location);
    // Whether a press that `taker` is holding may still count when the finger lifts: the taker is still shown, and no
    // popup has come to lie over it meanwhile.
    static bool stillReaches(Node& taker, Vec2 location);

private:
    struct Finger {
        Touch touch;
        std::vector<WeakRef<Node>> takers;
    };

    static void collectTouchable(Node& node, Vec2 location, RefVector<Node>& topmostFirst);
    static void collectKeyed(Node& node, RefVector<Node>& nodes);
    void beginTouch(Node& scene, int id, Vec2 location);
    static void tellTakers(const Finger& finger, TouchPhase phase);

    std::map<int, Finger> m_fingers;
};

} // namespace engine
