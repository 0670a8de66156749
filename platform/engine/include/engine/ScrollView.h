#pragma once

#include "engine/Layer.h"

namespace engine {

// A window on a taller container that scrolls up and down: by drag, with inertia, and by the wheel. Its position is its
// bottom-left corner and its content size the size of the window. Children outside it are neither seen nor touched.
class ScrollView : public Layer {
public:
    // Add the content here.
    Node* getContainer() const { return m_pContainer; }
    void setContainerHeight(float height);
    // Whether a drag may pull past the ends and spring back; on at first.
    void setBounceable(bool bounceable) { m_bBounceable = bounceable; }

    // The container's y: 0 shows its bottom, view height - container height its top. Limited to that range.
    void setContentOffset(float y);
    float getContentOffset() const { return m_pContainer->getPosition().y; }

    bool onTouchBegan(const Touch& touch) override;
    void onTouchMoved(const Touch& touch) override;
    void onTouchEnded(const Touch& touch) override;
    void onTouchCancelled(const Touch& touch) override;
    bool onWheel(Vec2 world, float notches) override;
    Node* hitTest(Vec2 world) override;
    bool letsChildrenTouch(Vec2 world) const override { return containsWorldPoint(world); }
    void update(float seconds) override;
    void visit(Renderer& renderer, const Transform& parentToWorld, Color4 inherited) override;

protected:
    void initWithViewSize(Size viewSize);
    virtual void onScrolled() {}

private:
    float limited(float offset) const;
    void moveTo(float offset);
    void coast(float seconds);

    Node* m_pContainer = nullptr;
    float m_fVelocity = 0; // design pixels a second
    float m_fDraggedThisFrame = 0;
    bool m_bBounceable = true;
    int m_nFinger = kNoFinger;
};

} // namespace engine
