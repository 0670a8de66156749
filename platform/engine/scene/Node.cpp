/*
 * Keeps the tree of nodes: a parent holds references to its children, passes enter and exit events
 * down to them and draws them. attach and removeChild keep the parent link, the child list and the
 * running state in step. Handlers called on the way may alter the tree, so the loops that call
 * them walk a copy of the list and check each child again. visit carries a transform and a colour
 * down the tree, after sorting the children by z order and then by arrival number.
 */
#include "engine/Node.h"

#include <algorithm>
#include <tuple>

namespace engine {
namespace {

// One counter serves all nodes, so no two stamps are equal and the latest arrival sorts last
// within its z order.
std::uint64_t g_nArrivals = 0;

// Treats 255 as one: 255 times b gives b back, and 128 times 128 gives 16384 / 255, cut to 64.
std::uint8_t multiply(std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>(a * b / 255);
}

} // namespace

Node* Node::create() {
    return autoreleased(new Node);
}

// The scheduler's entries point at this node without owning it, so they must be marked stopped
// before the node is gone.
Node::~Node() {
    stopAllActions();
    unscheduleAll();
    // Cut loose first, so that no child's destructor finds this half-destroyed parent.
    const RefVector<Node> children = std::move(m_vecChildren);
    for (Node* child : children)
        child->m_pParent = nullptr;
}

void Node::attach(Node* child) {
    if (!child)
        return;
    // Also covers a child that is already here, which then moves to the end. removeChild leaves a
    // reference with the autorelease pool, so the child outlives the move.
    child->removeFromParent();
    child->m_pParent = this;
    child->m_nArrival = ++g_nArrivals;
    // With z orders 0 and 5 present, adding 3 calls for a sort; adding another 5 does not, as its
    // newer stamp belongs last anyway.
    if (!m_vecChildren.empty() && child->m_nZOrder < m_vecChildren.back()->m_nZOrder)
        m_bChildrenSorted = false;
    m_vecChildren.emplace_back(child);

    if (m_bRunning)
        child->onEnter();
    // The child's onEnter may have removed it again, which clears its m_bRunning.
    if (m_bTransitionFinished && child->m_bRunning)
        child->onEnterTransitionDidFinish();
}

void Node::removeChild(Node* child) {
    if (!child || child->m_pParent != this)
        return;
    // This reference lasts until the pool is drained, so code further up the stack, perhaps the
    // child's own callback, can still use the child.
    child->retain();
    child->autorelease();
    if (child->m_bRunning)
        child->onExit();
    // Comes after onExit, so that whatever the handler started is stopped too.
    child->stopSubtree();
    // Its onExit may already have removed it.
    if (child->m_pParent != this)
        return;
    child->m_pParent = nullptr;
    m_vecChildren.erase(std::ranges::find(m_vecChildren, child, &RefPtr<Node>::get));
}

void Node::removeFromParent() {
    if (m_pParent)
        m_pParent->removeChild(this);
}

bool Node::removeChildByTag(int tag) {
    Node* child = getChildByTag(tag);
    removeChild(child);
    return child != nullptr;
}

// Each round removes the first match, so duplicates go one by one until none is found.
void Node::removeChildrenByTag(int tag) {
    while (removeChildByTag(tag)) {
    }
}

void Node::removeAllChildren() {
    for (Node* child : RefVector<Node>(m_vecChildren))
        removeChild(child);
}

// Stopping marks entries and leaves freeing their callbacks to the scheduler, so the child list
// can be walked without a copy.
void Node::stopSubtree() {
    stopAllActions();
    unscheduleAll();
    for (Node* child : m_vecChildren)
        child->stopSubtree();
}

// With duplicate tags the first in list order wins, and sortChildren can change that order.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : m_vecChildren) {
        if (child->m_nTag == tag)
            return child;
    }
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (z == m_nZOrder)
        return;
    m_nZOrder = z;
    // A new stamp puts the node in front of those already at that z order. Setting the same z
    // again returns earlier and keeps its place.
    m_nArrival = ++g_nArrivals;
    if (m_pParent)
        m_pParent->m_bChildrenSorted = false;
}

void Node::sortChildren() {
    if (std::exchange(m_bChildrenSorted, true))
        return;
    std::sort(m_vecChildren.begin(), m_vecChildren.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        return std::tie(a->m_nZOrder, a->m_nArrival) < std::tie(b->m_nZOrder, b->m_nArrival);
    });
}

// Tells the children whose `state` lags behind this node's; a handler may add and remove children meanwhile.
void Node::forEachChild(bool Node::*state, void (Node::*method)()) {
    for (Node* child : RefVector<Node>(m_vecChildren)) {
        // Skips children that an earlier handler removed, and those that attach has already
        // brought to the new state.
        if (child->m_pParent == this && child->*state != this->*state)
            (child->*method)();
    }
}

void Node::onEnter() {
    // Set before the children are told, so that a child added by a handler is entered by attach.
    m_bRunning = true;
    resume();
    forEachChild(&Node::m_bRunning, &Node::onEnter);
}

void Node::onEnterTransitionDidFinish() {
    m_bTransitionFinished = true;
    forEachChild(&Node::m_bTransitionFinished, &Node::onEnterTransitionDidFinish);
}

void Node::onExit() {
    m_bRunning = false;
    m_bTransitionFinished = false;
    forEachChild(&Node::m_bRunning, &Node::onExit);
}

Transform Node::getNodeToParentTransform() const {
    return placedAt(getPosition(), getRotation());
}

// Finds where the content's origin lands when the anchor sits on the pivot. Unrotated at scale 1,
// position (100, 50) and anchor (20, 10) give the corner (80, 40); with m_bIgnoreAnchor the pivot
// becomes (120, 60) and the corner is the position itself.
Transform Node::placedAt(Vec2 position, float degrees) const {
    const Vec2 anchor = getAnchorPointInPoints();
    const Vec2 pivot = m_bIgnoreAnchor ? position + anchor : position;
    Transform transform = Transform::place(pivot, degrees, m_vScale);
    const Vec2 corner = transform.apply(-anchor);
    transform.tx = corner.x;
    transform.ty = corner.y;
    return transform;
}

Transform Node::getNodeToWorldTransform() const {
    return m_pParent ? m_pParent->getNodeToWorldTransform() * getNodeToParentTransform() : getNodeToParentTransform();
}

Rect Node::getBoundingBox() const {
    const Size size = getContentSize();
    return getNodeToParentTransform().apply(Rect{0, 0, size.width, size.height});
}

// Tested in the node's own space, so rotation and scale need no special care.
bool Node::containsWorldPoint(Vec2 world) const {
    const Size size = getContentSize();
    return Rect{0, 0, size.width, size.height}.contains(convertToNodeSpace(world));
}

void Node::setOpacity(int opacity) {
    // Clamped before narrowing: 300 becomes 255, where a bare cast would wrap it to 44.
    m_nOpacity = static_cast<std::uint8_t>(std::clamp(opacity, 0, 255));
}

void Node::visit(Renderer& renderer, const Transform& parentToWorld, Color4 inherited) {
    if (!m_bVisible)
        return;
    const Transform toWorld = parentToWorld * getDrawnTransform();
    const Color4 color{multiply(m_color.r, inherited.r), multiply(m_color.g, inherited.g),
                       multiply(m_color.b, inherited.b), multiply(m_nOpacity, inherited.a)};
    Color4 cascaded = m_bCascadeColor ? color : Color4{};
    // Without cascading, children start again from full opacity, so they can show under a parent
    // whose own alpha is 0.
    cascaded.a = m_bCascadeOpacity ? color.a : 255;

    sortChildren();
    std::size_t next = 0;
    // Children with a negative z order are drawn behind this node's own content, the others in
    // front of it.
    for (; next < m_vecChildren.size() && m_vecChildren[next]->m_nZOrder < 0; ++next)
        m_vecChildren[next]->visit(renderer, toWorld, cascaded);
    if (color.a > 0)
        draw(renderer, toWorld, color);
    for (; next < m_vecChildren.size(); ++next)
        m_vecChildren[next]->visit(renderer, toWorld, cascaded);
}

void Node::setTouchListener(TouchListener listener) {
    m_pTouchListener = std::make_shared<const TouchListener>(std::move(listener));
}

KeyListener* Node::addKeyListener(std::function<void(Key)> released) {
    return &m_listKeyListeners.emplace_back(KeyListener{std::move(released)});
}

} // namespace engine
