/*
 * Draws part of a sprite's image, either as a bar or as a sector that opens clockwise from
 * straight up. The percentage is turned into an outline in shares of the image, 0 to 1 on both
 * axes, and draw maps those points to the content and to the texture. The sprite is not a child;
 * its frame and material are looked up at each draw, while its size, colour and opacity are copied
 * on creation.
 */
#include "engine/ProgressTimer.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {

// The stretch of 0..1 of this length that grows from `middle`.
std::pair<float, float> spanAround(float middle, float length) {
    // A middle of 0.5 and a length of 0.4 give 0.3 to 0.7; a middle of 0 is pushed back inside, to
    // 0 to 0.4. The length must not exceed 1, or the bounds of the clamp would cross.
    const float start = std::clamp(middle - length / 2, 0.0f, 1 - length);
    return {start, start + length};
}

// Where a ray from a point of the unit square leaves it. Angles are radians, clockwise from straight up.
Vec2 exitPoint(Vec2 from, float angle) {
    const Vec2 direction{std::sin(angle), std::cos(angle)};
    const auto reach = [](float start, float pace) {
        // For a nearly parallel axis 2 is out of reach, as the other axis then meets its edge
        // within about 1.
        return std::abs(pace) < 1e-6f ? 2.0f : ((pace > 0 ? 1.0f : 0.0f) - start) / pace;
    };
    return from + direction * std::min(reach(from.x, direction.x), reach(from.y, direction.y));
}

} // namespace

ProgressTimer* ProgressTimer::createBar(Sprite* sprite, Vec2 midpoint, Vec2 changeRate) {
    auto* timer = autoreleased(new ProgressTimer);
    // An empty sprite stands in for null, so draw can use m_pSprite without a check.
    timer->m_pSprite = sprite ? sprite : Sprite::create();
    timer->m_vMidpoint = midpoint;
    timer->m_vChangeRate = changeRate;
    timer->setAnchorPoint(kAnchorCentre);
    timer->setContentSize(timer->m_pSprite->getContentSize());
    timer->setColor(timer->m_pSprite->getColor());
    timer->setOpacity(timer->m_pSprite->getOpacity());
    return timer;
}

ProgressTimer* ProgressTimer::createRadial(Sprite* sprite, Vec2 midpoint) {
    ProgressTimer* timer = createBar(sprite, midpoint);
    timer->m_bRadial = true;
    return timer;
}

void ProgressTimer::setPercentage(float percentage) {
    // std::clamp would let a NaN through.
    m_fPercentage = std::isnan(percentage) ? 0 : std::clamp(percentage, 0.0f, 100.0f);
}

std::vector<Vec2> ProgressTimer::barOutline() const {
    const float hidden = 1 - m_fPercentage / 100;
    // A change rate of 0 keeps that axis full. At 25 percent, rate (1, 0) and midpoint (0, 0), x
    // spans 0 to 0.25 and y 0 to 1.
    const auto [left, right] = spanAround(m_vMidpoint.x, 1 - m_vChangeRate.x * hidden);
    const auto [bottom, top] = spanAround(m_vMidpoint.y, 1 - m_vChangeRate.y * hidden);
    return {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
}

// At 25 percent around the centre the sweep is pi / 2: corner (1, 1) at pi / 4 is passed, (1, 0)
// is not, and the outline ends at (1, 0.5).
std::vector<Vec2> ProgressTimer::radialOutline() const {
    constexpr std::array<Vec2, 4> kCornersClockwise{{{1, 1}, {1, 0}, {0, 0}, {0, 1}}};
    const float sweep = 2 * kPi * m_fPercentage / 100;
    std::vector<Vec2> outline{m_vMidpoint, {m_vMidpoint.x, 1}};
    for (const Vec2 corner : kCornersClockwise) {
        const float angle = std::atan2(corner.x - m_vMidpoint.x, corner.y - m_vMidpoint.y);
        // A corner on the starting ray is in the outline already.
        if (angle != 0 && (angle < 0 ? angle + 2 * kPi : angle) < sweep)
            outline.push_back(corner);
    }
    outline.push_back(exitPoint(m_vMidpoint, sweep));
    return outline;
}

void ProgressTimer::draw(Renderer& renderer, const Transform& toWorld, Color4 color) {
    const SpriteFrame& frame = m_pSprite->getSpriteFrame();
    if (!frame.texture || m_fPercentage == 0)
        return;
    const Size pixels = frame.texture->getSize();
    const auto vertex = [&](Vec2 share) {
        return Vertex{toWorld.apply(getContentSize().at(share.x, share.y)),
                      {(frame.rect.x + frame.rect.width * share.x) / pixels.width,
                       (frame.rect.y + frame.rect.height * (1 - share.y)) / pixels.height},
                      color};
    };
    const std::vector<Vec2> fan = m_bRadial ? radialOutline() : barOutline();
    // Splits the fan into quads that share its first point. Five points give 0 1 2 3 and then 0 3
    // 4 4, whose repeated point leaves a triangle.
    for (std::size_t i = 1; i + 1 < fan.size(); i += 2) {
        const std::array quad{vertex(fan[0]), vertex(fan[i]), vertex(fan[i + 1]),
                              vertex(fan[std::min(i + 2, fan.size() - 1)])};
        renderer.drawQuads(m_pSprite->getMaterial(), quad);
    }
}

} // namespace engine
