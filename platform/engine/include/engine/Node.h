#pragma once

#include "engine/Action.h"
#include "engine/Geometry.h"
#include "engine/Input.h"
#include "engine/Ref.h"
#include "engine/Scheduler.h"

#include <list>
#include <type_traits>

namespace engine {

class Renderer;

constexpr int kNoTag = -1;

// An element of the scene tree. A child's position is measured from the bottom-left corner of its parent's content.
class Node : public Ref {
public:
    static Node* create();
    virtual bool init() { return true; }

    // ---- The tree. Children are drawn by z-order, then in order of arrival; those below 0 behind their parent.

    // Each returns the child. A null child is skipped; without z or tag the child keeps its own.
    template <class T>
    T* addChild(T* child) {
        attach(child);
        return child;
    }
    template <class T>
    T* addChild(T* child, int z) {
        if (child)
            child->setLocalZOrder(z);
        return addChild(child);
    }
    template <class T>
    T* addChild(T* child, int z, int tag) {
        if (child)
            child->setTag(tag);
        return addChild(child, z);
    }

    // Removal runs onExit and stops the subtree's actions and timers at once, but the parent's reference is only
    // autoreleased: a removed node stays valid, and its destructor waits, until the input event or frame is over.
    void removeChild(Node* child);
    void removeFromParent();
    // Removes the first child with the tag and says whether there was one.
    bool removeChildByTag(int tag);
    void removeChildrenByTag(int tag);
    void removeAllChildren();

    Node* getParent() const { return m_pParent; }
    // Copy the list before a loop that adds or removes children.
    const RefVector<Node>& getChildren() const { return m_vecChildren; }
    int getChildrenCount() const { return static_cast<int>(m_vecChildren.size()); }
    Node* getChildByTag(int tag) const;
    // Null also when the child is of another class.
    template <class T>
    T* getChildByTag(int tag) const {
        return dynamic_cast<T*>(getChildByTag(tag));
    }

    int getTag() const { return m_nTag; }
    void setTag(int tag) { m_nTag = tag; }
    int getUserData() const { return m_nUserData; }
    void setUserData(int value) { m_nUserData = value; }
    int getLocalZOrder() const { return m_nZOrder; }
    void setLocalZOrder(int z);

    // A node runs between these two, which its parent calls. A node outside any scene may call them on itself.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    bool isRunning() const { return m_bRunning; }

    // ---- Placement. Rotation is in degrees, clockwise; rotation and scale act about the anchor.

    virtual Vec2 getPosition() const { return m_vPosition; }
    virtual void setPosition(Vec2 position) { m_vPosition = position; }
    void setPositionX(float x) { setPosition({x, getPosition().y}); }
    void setPositionY(float y) { setPosition({getPosition().x, y}); }
    virtual float getRotation() const { return m_fRotation; }
    virtual void setRotation(float degrees) { m_fRotation = degrees; }
    Vec2 getScale() const { return m_vScale; }
    void setScale(Vec2 scale) { m_vScale = scale; }
    void setScale(float scale) { m_vScale = {scale, scale}; }
    void setAnchorPoint(Vec2 shares) { m_vAnchor = shares; }
    Vec2 getAnchorPointInPoints() const { return getContentSize().at(m_vAnchor.x, m_vAnchor.y); }
    // When set, the position is that of the unscaled bottom-left corner instead of the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore) { m_bIgnoreAnchor = ignore; }
    virtual Size getContentSize() const { return m_size; }
    virtual void setContentSize(Size size) { m_size = size; }

    Transform getNodeToParentTransform() const;
    Transform getNodeToWorldTransform() const;
    Vec2 convertToWorldSpace(Vec2 local) const { return getNodeToWorldTransform().apply(local); }
    Vec2 convertToNodeSpace(Vec2 world) const { return getNodeToWorldTransform().inverse().apply(world); }
    // In the parent's space.
    Rect getBoundingBox() const;
    bool containsWorldPoint(Vec2 world) const;

    // ---- Appearance. Colour and opacity reach the children only where cascading is on.

    bool isVisible() const { return m_bVisible; }
    void setVisible(bool visible) { m_bVisible = visible; }
    Color3 getColor() const { return m_color; }
    void setColor(Color3 color) { m_color = color; }
    int getOpacity() const { return m_nOpacity; }
    void setOpacity(int opacity);
    void setCascadeColorEnabled(bool enabled) { m_bCascadeColor = enabled; }
    void setCascadeOpacityEnabled(bool enabled) { m_bCascadeOpacity = enabled; }

    // Draws the node and its children. `inherited` is the tint that cascades down from the parent.
    virtual void visit(Renderer& renderer, const Transform& parentToWorld, Color4 inherited);

    // ---- Actions and timers advance only while the node runs and is not paused, and die with the node.

    void runAction(Action action, int tag = kNoTag);
    // An action, so stopAllActions cancels it.
    void runAfter(float seconds, std::function<void()> function);
    void stopAllActions();
    void stopActionByTag(int tag);
    bool hasActionWithTag(int tag) const;
    int getNumberOfRunningActions() const { return static_cast<int>(m_vecActions.size()); }

    // Calls the function every `interval` seconds (0: every frame) with the time since its last call. Scheduling a key
    // that is already scheduled only changes its interval.
    void schedule(const TimerKey& key, std::function<void(float)> function, float interval = 0);
    // Scheduling a pending key again restarts its delay.
    void scheduleOnce(const TimerKey& key, std::function<void(float)> function, float delay);
    // The same for a member function, which takes a float or nothing and is its own key:
    //     schedule(&IntroScene::timer, 1);  unschedule(&IntroScene::timer);
    template <class T, class... Params>
    void schedule(void (T::*method)(Params...), float interval = 0) {
        schedule(method, bindTimer(method), interval);
    }
    template <class T, class... Params>
    void scheduleOnce(void (T::*method)(Params...), float delay) {
        scheduleOnce(method, bindTimer(method), delay);
    }
    void unschedule(const TimerKey& key);
    void unscheduleAll();

    void scheduleUpdate() { schedule(&Node::update); }
    virtual void update(float /*seconds*/) {}

    // Of this node alone, not its children. onEnter resumes.
    void pause() { m_bActionsPaused = m_bTimersPaused = true; }
    void resume() { m_bActionsPaused = m_bTimersPaused = false; }

    // ---- Input. A hidden node and its children take no touches.

    void setTouchListener(TouchListener listener);
    // The listener belongs to the node.
    KeyListener* addKeyListener(std::function<void(Key)> released);

    // What this node's touch listener would press or hold at the point, without side effects; null lets it pass.
    virtual Node* hitTest(Vec2 /*world*/) { return nullptr; }
    // False keeps a touch at the point from the children, as a node that clips them wants.
    virtual bool letsChildrenTouch(Vec2 /*world*/) const { return true; }
    // Positive notches turn the wheel away from the user. True when used.
    virtual bool onWheel(Vec2 /*world*/, float /*notches*/) { return false; }

protected:
    ~Node() override;

    // Draws the node's own content. `color` is its tint with everything cascaded in, not premultiplied.
    virtual void draw(Renderer& /*renderer*/, const Transform& /*toWorld*/, Color4 /*color*/) {}
    // Where the node and its children are drawn: its placement, unless it is shown somewhere between two placements.
    virtual Transform getDrawnTransform() const { return getNodeToParentTransform(); }
    Transform placedAt(Vec2 position, float degrees) const;

private:
    friend class Scheduler;
    friend class InputDispatcher;

    template <class T, class... Params>
    std::function<void(float)> bindTimer(void (T::*method)(Params...)) {
        return [self = static_cast<T*>(this), method]([[maybe_unused]] float seconds) {
            if constexpr (sizeof...(Params) == 0)
                (self->*method)();
            else
                (self->*method)(seconds);
        };
    }

    void attach(Node* child);
    void sortChildren();
    void stopSubtree();
    void forEachChild(bool Node::*state, void (Node::*method)());
    void startTimer(const TimerKey& key, std::function<void(float)> function, float interval, bool repeats);
    Timer* findTimer(const TimerKey& key) const;
    void stopAction(RunningAction& action);
    void stopTimer(Timer& timer);

    Node* m_pParent = nullptr;
    RefVector<Node> m_vecChildren;
    std::vector<RunningAction*> m_vecActions;
    std::vector<Timer*> m_vecTimers;
    std::shared_ptr<const TouchListener> m_pTouchListener;
    std::list<KeyListener> m_listKeyListeners;

    Vec2 m_vPosition;
    Vec2 m_vScale{1, 1};
    Vec2 m_vAnchor;
    Size m_size;
    float m_fRotation = 0;
    int m_nTag = kNoTag;
    int m_nUserData = 0;
    int m_nZOrder = 0;
    std::uint64_t m_nArrival = 0;
    Color3 m_color;
    std::uint8_t m_nOpacity = 255;

    bool m_bVisible = true;
    bool m_bRunning = false;
    bool m_bTransitionFinished = false;
    bool m_bIgnoreAnchor = false;
    bool m_bCascadeColor = false;
    bool m_bCascadeOpacity = false;
    bool m_bChildrenSorted = true;
    bool m_bActionsPaused = false;
    bool m_bTimersPaused = false;
};

} // namespace engine
