/*
 * Builds, applies and inverts the 2D transforms that place nodes.
 */
#include "engine/Geometry.h"

#include <algorithm>

namespace engine {

Transform Transform::place(Vec2 position, float degrees, Vec2 scale) {
    if (degrees == 0)
        return {scale.x, 0, 0, scale.y, position.x, position.y};
    const float cosine = std::cos(toRadians(degrees));
    const float sine = std::sin(toRadians(degrees));
    // Positive angles turn clockwise with y up: 90 degrees takes (1, 0) to (0, -1).
    return {cosine * scale.x, -sine * scale.x, sine * scale.y, cosine * scale.y, position.x, position.y};
}

// Gives the upright box around the turned rectangle. Turned by 90 degrees, a 4 by 2 one becomes 2
// by 4 and reaches 4 below its corner.
Rect Transform::apply(const Rect& rect) const {
    const Vec2 corner = apply(Vec2{rect.x, rect.y});
    const Vec2 along{a * rect.width, b * rect.width};
    const Vec2 up{c * rect.height, d * rect.height};
    return {corner.x + std::min(along.x, 0.0f) + std::min(up.x, 0.0f),
            corner.y + std::min(along.y, 0.0f) + std::min(up.y, 0.0f), std::abs(along.x) + std::abs(up.x),
            std::abs(along.y) + std::abs(up.y)};
}

Transform Transform::inverse() const {
    constexpr float kFarAway = 1e9f;
    const float determinant = a * d - b * c;
    // Something scaled to nothing has no inverse; every point lands far away, outside ordinary
    // rectangles.
    if (determinant == 0)
        return {0, 0, 0, 0, kFarAway, kFarAway};
    const float k = 1 / determinant;
    return {d * k, -b * k, -c * k, a * k, (c * ty - d * tx) * k, (b * tx - a * ty) * k};
}

} // namespace engine
