/*
 * Finds which nodes a touch, key or wheel turn concerns and calls their listeners. A touch is
 * offered from the topmost node down when it begins; those that accept become its takers, and
 * later moves and the lift go to them alone, wherever the finger is. Handlers may change the tree
 * or the touches, so lists are gathered before they are called and nodes are checked again for
 * still running.
 */
#include "engine/Node.h"

namespace engine {

// Lists a visible subtree from top to bottom: children with a z order of zero or more, then the
// node, then the negative ones. Children at 2, 0 and -1 give 2, 0, the node, -1. The walk from the
// back relies on the sort just made.
void InputDispatcher::collectTouchable(Node& node, Vec2 location, RefVector<Node>& topmostFirst) {
    if (!node.isVisible())
        return;
    node.sortChildren();
    const RefVector<Node>& children = node.getChildren();
    std::size_t left = node.letsChildrenTouch(location) ? children.size() : 0;
    for (; left > 0 && children[left - 1]->getLocalZOrder() >= 0; --left)
        collectTouchable(*children[left - 1], location, topmostFirst);
    if (node.m_pTouchListener)
        topmostFirst.emplace_back(&node);
    for (; left > 0; --left)
        collectTouchable(*children[left - 1], location, topmostFirst);
}

void InputDispatcher::collectKeyed(Node& node, RefVector<Node>& nodes) {
    for (Node* child : node.getChildren())
        collectKeyed(*child, nodes);
    if (!node.m_listKeyListeners.empty())
        nodes.emplace_back(&node);
}

void InputDispatcher::touch(Node& scene, TouchPhase phase, int id, Vec2 location) {
    if (phase == TouchPhase::Began) {
        // A finger whose lift was lost ends before it begins again.
        touch(scene, TouchPhase::Cancelled, id, location);
        return beginTouch(scene, id, location);
    }
    // An unknown finger is ignored, which also makes the cancel before a new touch harmless.
    const auto found = m_fingers.find(id);
    if (found == m_fingers.end())
        return;
    Touch& held = found->second.touch;
    held.previousLocation = std::exchange(held.location, location);

    // A copy, as a handler may cancel the touches.
    const Finger finger = found->second;
    // Forgotten before the takers hear of it, so a handler that cancels all touches does not end
    // this one twice.
    if (phase != TouchPhase::Moved)
        m_fingers.erase(found);
    tellTakers(finger, phase);
}

void InputDispatcher::beginTouch(Node& scene, int id, Vec2 location) {
    RefVector<Node> nodes;
    collectTouchable(scene, location, nodes);

    Finger finger{{id, location, location, location}, {}};
    for (Node* node : nodes) {
        const std::shared_ptr<const TouchListener> listener = node->m_pTouchListener;
        if (!node->isRunning() || !listener->began || !listener->began(finger.touch))
            continue;
        finger.takers.emplace_back(node);
        // Nodes further down are not asked. A swallowing node that refuses the touch lets it pass.
        if (listener->mode == TouchMode::Swallow)
            break;
    }
    m_fingers[id] = std::move(finger);
}

void InputDispatcher::tellTakers(const Finger& finger, TouchPhase phase) {
    // Takers are held weakly, so a node destroyed during the touch is skipped; the strong
    // reference keeps it alive through its own handler.
    for (const WeakRef<Node>& taker : finger.takers) {
        const RefPtr<Node> node = taker.get();
        if (!node || !node->isRunning())
            continue;
        const std::shared_ptr<const TouchListener> listener = node->m_pTouchListener;
        const auto& handler = phase == TouchPhase::Moved   ? listener->moved
                              : phase == TouchPhase::Ended ? listener->ended
                                                           : listener->cancelled;
        if (handler)
            handler(finger.touch);
    }
}

void InputDispatcher::cancelTouches() {
    // The map is emptied first, so a handler that cancels again finds nothing to do.
    for (const auto& [id, finger] : std::exchange(m_fingers, {}))
        tellTakers(finger, TouchPhase::Cancelled);
}

void InputDispatcher::endCoveredPresses() {
    // Found first and told after, as a handler may cancel the touches.
    std::vector<std::pair<Touch, RefPtr<Node>>> covered;
    for (auto& [id, finger] : m_fingers) {
        // A covered taker leaves the list, so it hears nothing more of this finger. The place
        // where the press began is what counts, not where the finger is now.
        std::erase_if(finger.takers, [&](const WeakRef<Node>& taker) {
            Node* node = taker.get();
            if (!node || !node->isRunning() || !node->m_pTouchListener || !node->m_pTouchListener->endsWhenCovered ||
                stillReaches(*node, finger.touch.startLocation))
                return false;
            covered.emplace_back(finger.touch, node);
            return true;
        });
    }
    for (const auto& [touch, node] : covered) {
        // Held by a copy, as the handler may set another listener while this one runs.
        const std::shared_ptr<const TouchListener> listener = node->m_pTouchListener;
        if (node->isRunning() && listener && listener->cancelled)
            listener->cancelled(touch);
    }
}

void InputDispatcher::key(Node& scene, Key key, bool pressed) {
    RefVector<Node> nodes;
    collectKeyed(scene, nodes);
    for (Node* node : nodes) {
        // Keys are not swallowed: each node that listens gets them, children before parents.
        // Running and enabled are read anew for each listener, as an earlier one may have changed
        // them.
        for (const KeyListener& listener : node->m_listKeyListeners) {
            const auto& handler = pressed ? listener.pressed : listener.released;
            if (node->isRunning() && listener.enabled && handler)
                handler(key);
        }
    }
}

void InputDispatcher::wheel(Node& scene, Vec2 location, float notches) {
    RefVector<Node> nodes;
    collectTouchable(scene, location, nodes);
    for (Node* node : nodes) {
        // Settled before onWheel runs, as that may change the node. A swallowing node under the
        // pointer stops the wheel even if it has no use for it.
        const bool covers = node->m_pTouchListener->mode == TouchMode::Swallow && node->hitTest(location);
        if (node->onWheel(location, notches) || covers)
            return;
    }
}

Node* InputDispatcher::hitTest(Node& scene, Vec2 location) {
    RefVector<Node> nodes;
    collectTouchable(scene, location, nodes);
    for (Node* node : nodes) {
        if (Node* hit = node->hitTest(location))
            return hit;
    }
    return nullptr;
}

// Tells whether a touch here would get down to the taker, with no swallowing node above it in the
// way. A taker that is hidden, or whose parent keeps touches from its children, is not in the list
// and counts as unreachable.
bool InputDispatcher::stillReaches(Node& taker, Vec2 location) {
    Node* root = &taker;
    while (root->getParent())
        root = root->getParent();
    RefVector<Node> nodes;
    collectTouchable(*root, location, nodes);
    for (Node* node : nodes) {
        if (node == &taker)
            return true;
        if (node->m_pTouchListener->mode == TouchMode::Swallow && node->hitTest(location))
            return false;
    }
    return false;
}

} // namespace engine
