#pragma once

#include "engine/Node.h"
#include "engine/Renderer.h"

#include <box2d/b2_draw.h>

class b2World;

namespace LiveGame {

// Outlines the shapes of a physics world, which must live for as long as the node is drawn.
class GLESDebugDraw : public engine::Node, private b2Draw {
public:
    explicit GLESDebugDraw(b2World& world);

protected:
    void draw(engine::Renderer& renderer, const engine::Transform& toWorld, engine::Color4 color) override;

private:
    void DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& color) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& color) override;
    void DrawCircle(const b2Vec2& centre, float radius, const b2Color& color) override;
    void DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2& axis, const b2Color& color) override;
    void DrawSegment(const b2Vec2& from, const b2Vec2& to, const b2Color& color) override;
    // Only shapes are asked for.
    void DrawTransform(const b2Transform&) override {}
    void DrawPoint(const b2Vec2&, float, const b2Color&) override {}

    b2World& m_world;
    engine::Transform m_matDebugModelView;
    std::vector<engine::Vertex> m_vecQuads;
};

} // namespace LiveGame
