#pragma once

#include "engine/Sprite.h"

namespace engine {

// Shows a share of a sprite, as a bar or as a clock sweep. Anchored at its centre; starts at 0 %, in the sprite's tint.
class ProgressTimer : public Node {
public:
    // The bar grows away from `midpoint` (shares of the image), on each axis as far as `changeRate` says: the defaults
    // fill from the left.
    static ProgressTimer* createBar(Sprite* sprite, Vec2 midpoint = {0, 0.5f}, Vec2 changeRate = {1, 0});
    // The sweep runs clockwise from twelve o'clock around `midpoint`.
    static ProgressTimer* createRadial(Sprite* sprite, Vec2 midpoint = kAnchorCentre);

    // Limited to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return m_fPercentage; }
    void setMidpoint(Vec2 midpoint) { m_vMidpoint = midpoint; }

protected:
    void draw(Renderer& renderer, const Transform& toWorld, Color4 color) override;

private:
    // The outline of what is shown, in shares of the image, as a fan around the first point.
    std::vector<Vec2> barOutline() const;
    std::vector<Vec2> radialOutline() const;

    RefPtr<Sprite> m_pSprite;
    Vec2 m_vMidpoint;
    Vec2 m_vChangeRate;
    float m_fPercentage = 0;
    bool m_bRadial = false;
};

} // namespace engine
