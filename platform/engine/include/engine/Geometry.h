#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;

constexpr float toRadians(float degrees) {
    return degrees * (kPi / 180);
}

constexpr float toDegrees(float radians) {
    return radians * (180 / kPi);
}

// Design pixels, y up.
struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float atX, float atY) : x(atX), y(atY) {}

    constexpr Vec2 operator+(Vec2 other) const { return {x + other.x, y + other.y}; }
    constexpr Vec2 operator-(Vec2 other) const { return {x - other.x, y - other.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float factor) const { return {x * factor, y * factor}; }
    constexpr Vec2 operator/(float divisor) const { return {x / divisor, y / divisor}; }
    constexpr Vec2& operator+=(Vec2 other) { return *this = *this + other; }
    constexpr Vec2& operator-=(Vec2 other) { return *this = *this - other; }
    constexpr bool operator==(const Vec2&) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    // Turned counter-clockwise.
    Vec2 rotated(float radians) const {
        const float cosine = std::cos(radians);
        const float sine = std::sin(radians);
        return {x * cosine - y * sine, x * sine + y * cosine};
    }
};

constexpr Vec2 kAnchorCentre{0.5f, 0.5f};
constexpr Vec2 kAnchorLeft{0, 0.5f};
constexpr Vec2 kAnchorRight{1, 0.5f};
constexpr Vec2 kAnchorBottom{0.5f, 0};
constexpr Vec2 kAnchorBottomLeft{0, 0};

struct Size {
    float width = 0;
    float height = 0;

    // The point at these shares of the width and the height.
    constexpr Vec2 at(float shareX, float shareY) const { return {width * shareX, height * shareY}; }
    constexpr Vec2 centre() const { return at(0.5f, 0.5f); }
    constexpr bool operator==(const Size&) const = default;
};

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    constexpr Size size() const { return {width, height}; }
    // The edges count as inside.
    constexpr bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

// Maps (x, y) to (a x + c y + tx, b x + d y + ty).
struct Transform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // Scales, turns clockwise, then moves.
    static Transform place(Vec2 position, float degrees, Vec2 scale);

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The smallest upright rectangle around the mapped one.
    Rect apply(const Rect& rect) const;
    // First `inner`, then this.
    constexpr Transform operator*(const Transform& inner) const {
        return {a * inner.a + c * inner.b, b * inner.a + d * inner.b,        a * inner.c + c * inner.d,
                b * inner.c + d * inner.d, a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    // Of a transform that collapses the plane, the result maps every point far away.
    Transform inverse() const;
};

struct Color3 {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3&) const = default;
};

struct Color4 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4&) const = default;
};

constexpr Color3 kWhite{255, 255, 255};
constexpr Color3 kGrey{166, 166, 166};
constexpr Color3 kBlack{0, 0, 0};
constexpr Color3 kRed{255, 0, 0};

} // namespace engine
