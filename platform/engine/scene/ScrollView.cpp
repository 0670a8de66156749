/*
 * Scrolls a tall container vertically inside a clipped view, by finger, wheel or leftover speed.
 * The offset is the container's y, and moveTo is the one place that sets it, telling onScrolled
 * each time. While a finger is down, update measures its speed; afterwards coast uses that speed
 * up or springs back from beyond an end. initWithViewSize must come first, as it creates the
 * container that the other methods use.
 */
#include "engine/ScrollView.h"

#include "engine/Renderer.h"

#include <algorithm>

namespace engine {
namespace {

constexpr float kWheelStep = 120;       // pixels a notch
constexpr float kFriction = 2.5f;       // the speed falls to 1/e in 1/kFriction seconds
constexpr float kRestSpeed = 15;        // pixels a second
constexpr float kSpeedSmoothing = 0.4f; // the newest frame's share in the speed of a drag
constexpr float kOverpull = 0.35f;      // how much of a drag past the ends is followed
constexpr float kSpringRate = 14;       // like kFriction, for the distance past the ends

} // namespace

void ScrollView::initWithViewSize(Size viewSize) {
    setContentSize(viewSize);
    m_pContainer = addChild(Node::create());
    m_pContainer->setContentSize(viewSize);
    enableTouch();
    scheduleUpdate();
}

void ScrollView::setContainerHeight(float height) {
    m_pContainer->setContentSize({getContentSize().width, height});
}

// A container shorter than the view hangs from its top.
float ScrollView::limited(float offset) const {
    const float top = getContentSize().height - m_pContainer->getContentSize().height;
    // With a view of 300 and a container of 1000 the offset runs from -700 to 0. With a container
    // of 200 the result is 100 whatever comes in.
    return std::max(std::min(offset, 0.0f), top);
}

void ScrollView::setContentOffset(float y) {
    m_fVelocity = 0;
    moveTo(limited(y));
}

void ScrollView::moveTo(float offset) {
    m_pContainer->setPositionY(offset);
    onScrolled();
}

Node* ScrollView::hitTest(Vec2 world) {
    // The view claims the point itself, without asking its children.
    return containsWorldPoint(world) ? this : nullptr;
}

bool ScrollView::onTouchBegan(const Touch& touch) {
    if (!containsWorldPoint(touch.location))
        return false;
    // The first finger steers; further ones are accepted but do not move the content.
    if (m_nFinger == kNoFinger) {
        m_nFinger = touch.id;
        m_fVelocity = 0;
        m_fDraggedThisFrame = 0;
    }
    return true;
}

void ScrollView::onTouchMoved(const Touch& touch) {
    if (touch.id != m_nFinger)
        return;
    // Both points are converted, so the drag is measured in the view's own units even when it is
    // scaled.
    const float dragged = convertToNodeSpace(touch.location).y - convertToNodeSpace(touch.previousLocation).y;
    m_fDraggedThisFrame += dragged;
    const float wanted = getContentOffset() + dragged;
    // A wanted offset that its limits leave unchanged lies within the ends. Beyond them a
    // bounceable view follows in part: a drag of 20 moves it by 7.
    if (wanted == limited(wanted) || !m_bBounceable)
        moveTo(limited(wanted));
    else
        moveTo(getContentOffset() + dragged * kOverpull);
}

void ScrollView::onTouchEnded(const Touch& touch) {
    if (touch.id == m_nFinger)
        m_nFinger = kNoFinger;
}

void ScrollView::onTouchCancelled(const Touch& touch) {
    if (touch.id == m_nFinger)
        m_fVelocity = 0;
    // The qualified call runs this class's handling even if a derived class overrides
    // onTouchEnded.
    ScrollView::onTouchEnded(touch);
}

bool ScrollView::onWheel(Vec2 world, float notches) {
    if (!containsWorldPoint(world))
        return false;
    setContentOffset(getContentOffset() - notches * kWheelStep);
    return true;
}

void ScrollView::update(float seconds) {
    if (m_nFinger == kNoFinger)
        coast(seconds);
    else if (seconds > 0)
        m_fVelocity = std::lerp(m_fVelocity, std::exchange(m_fDraggedThisFrame, 0.0f) / seconds, kSpeedSmoothing);
}

void ScrollView::coast(float seconds) {
    const float offset = getContentOffset();
    const float rest = limited(offset);
    if (offset != rest) {
        m_fVelocity = 0;
        const float beyond = (offset - rest) * std::exp(-kSpringRate * seconds);
        // An exponential approach would not quite arrive, so the last half pixel is skipped.
        moveTo(std::abs(beyond) < 0.5f ? rest : rest + beyond);
    } else if (std::abs(m_fVelocity) > kRestSpeed) {
        const float wanted = offset + m_fVelocity * seconds;
        // Running into an end stops the content there instead of carrying it past.
        m_fVelocity = wanted == limited(wanted) ? m_fVelocity * std::exp(-kFriction * seconds) : 0;
        moveTo(limited(wanted));
    }
}

void ScrollView::visit(Renderer& renderer, const Transform& parentToWorld, Color4 inherited) {
    if (!isVisible())
        return;
    // The bounding box is in the parent's coordinates, hence parentToWorld. The clip pushed here
    // must be popped on the same path, so the visibility check comes before it.
    renderer.pushClipRect(parentToWorld.apply(getBoundingBox()));
    Layer::visit(renderer, parentToWorld, inherited);
    renderer.popClipRect();
}

} // namespace engine
