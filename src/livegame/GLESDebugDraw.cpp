/*
 * Draws a physics world's shapes as outlines for debugging. The draw call makes the world report
 * its shapes to the Draw methods, which all end in DrawSegment. That turns each line into a thin
 * quad in a shared buffer, which goes to the renderer in one call.
 */
#include "livegame/GLESDebugDraw.h"

#include "livegame/Physics.h"

namespace LiveGame {
namespace {

constexpr int kCircleSides = 16;
// One pixel in metres, so a line is two pixels wide before the node's transform.
constexpr float kHalfLineWidth = 1 / engine::kPixelsPerMetre;

std::uint8_t toByte(float channel) {
    return static_cast<std::uint8_t>(channel * 255);
}

} // namespace

GLESDebugDraw::GLESDebugDraw(b2World& world) : m_world(world) {
    SetFlags(e_shapeBit);
    world.SetDebugDraw(this);
}

void GLESDebugDraw::draw(engine::Renderer& renderer, const engine::Transform& toWorld, engine::Color4) {
    // Stored before DebugDraw runs, because DrawSegment reads it during the callbacks.
    m_matDebugModelView = toWorld;
    m_vecQuads.clear();
    m_world.DebugDraw();
    renderer.drawQuads({}, m_vecQuads);
}

void GLESDebugDraw::DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& color) {
    for (int32 i = 0; i < count; ++i)
        DrawSegment(vertices[i], vertices[(i + 1) % count], color);
}

void GLESDebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& color) {
    DrawPolygon(vertices, count, color);
}

void GLESDebugDraw::DrawCircle(const b2Vec2& centre, float radius, const b2Color& color) {
    std::vector<b2Vec2> corners;
    for (const engine::Vec2 corner : regularPolygon(kCircleSides, radius))
        corners.push_back(centre + b2Vec2(corner.x, corner.y));
    DrawPolygon(corners.data(), kCircleSides, color);
}

void GLESDebugDraw::DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2& axis, const b2Color& color) {
    DrawCircle(centre, radius, color);
    DrawSegment(centre, centre + radius * axis, color);
}

void GLESDebugDraw::DrawSegment(const b2Vec2& from, const b2Vec2& to, const b2Color& color) {
    // Skew turns the direction by 90 degrees: a line to the right gets a side that points up, and
    // the corners run counter-clockwise from below its start. A line of no length yields four
    // equal corners and shows nothing.
    b2Vec2 side = (to - from).Skew();
    side.Normalize();
    side *= kHalfLineWidth;
    for (const b2Vec2& corner : {from - side, to - side, to + side, from + side}) {
        const engine::Vec2 point = engine::Vec2(corner.x, corner.y) * engine::kPixelsPerMetre;
        m_vecQuads.push_back(
            {m_matDebugModelView.apply(point), {}, {toByte(color.r), toByte(color.g), toByte(color.b)}});
    }
}

} // namespace LiveGame
