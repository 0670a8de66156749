/*
 * Builds Box2D bodies and fixtures from shapes given in points, which are converted to metres on
 * the way in. A body comes from createBody and then gets its fixtures from the add functions.
 * These all end in addFixture, so friction, elasticity and filter group are set in one place. The
 * shapes can be locals, because Box2D clones a shape when it creates the fixture.
 */
#include "livegame/Physics.h"

namespace LiveGame {
namespace {

std::vector<b2Vec2> vertices(const Outline& outline) {
    std::vector<b2Vec2> metres;
    for (const engine::Vec2 corner : outline)
        metres.push_back(toMetres(corner));
    return metres;
}

void addFixture(b2Body& body, const b2Shape& shape, Group group) {
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.friction = 0;
    // Box2D by default takes the larger restitution of two touching fixtures, so the ball's 1 is
    // enough for a full bounce.
    fixture.restitution = group == kGroupBall ? 1 : 0;
    fixture.density = 1;
    fixture.filter.groupIndex = group;
    body.CreateFixture(&fixture);
}

} // namespace

Outline rectangle(engine::Vec2 corner, engine::Size size) {
    return {corner, corner + size.at(1, 0), corner + size.at(1, 1), corner + size.at(0, 1)};
}

Outline regularPolygon(int corners, float radius) {
    Outline outline;
    for (int i = 0; i < corners; ++i)
        outline.push_back(engine::Vec2(0, radius).rotated(2 * engine::kPi * i / corners));
    return outline;
}

b2Body* createBody(b2World& world, b2BodyType type, engine::Vec2 position) {
    b2BodyDef body;
    body.type = type;
    body.position = toMetres(position);
    return world.CreateBody(&body);
}

void addCircle(b2Body& body, engine::Vec2 centre, float radius, Group group) {
    b2CircleShape shape;
    shape.m_p = toMetres(centre);
    shape.m_radius = radius / engine::kPixelsPerMetre;
    addFixture(body, shape, group);
}

void addPolygon(b2Body& body, const Outline& convex, Group group) {
    b2PolygonShape shape;
    shape.Set(vertices(convex).data(), static_cast<int32>(convex.size()));
    addFixture(body, shape, group);
}

void addEdge(b2Body& body, engine::Vec2 from, engine::Vec2 to, Group group) {
    b2EdgeShape shape;
    shape.SetTwoSided(toMetres(from), toMetres(to));
    addFixture(body, shape, group);
}

void addLoop(b2Body& body, const Outline& outline, Group group) {
    b2ChainShape shape;
    // CreateLoop joins the last corner to the first itself, so the outline must not repeat its
    // first corner.
    shape.CreateLoop(vertices(outline).data(), static_cast<int32>(outline.size()));
    addFixture(body, shape, group);
}

void addOpenChain(b2Body& body, const Outline& path, Group group) {
    // The path needs at least two points, since the second and the last but one are read below.
    const auto points = vertices(path);
    // The ghost vertices carry both ends straight on.
    const b2Vec2 before = 2 * points.front() - points[1];
    // A path that ends in (1, 0), (3, 0) gets (5, 0) here.
    const b2Vec2 after = 2 * points.back() - points[points.size() - 2];
    b2ChainShape shape;
    shape.CreateChain(points.data(), static_cast<int32>(points.size()), before, after);
    addFixture(body, shape, group);
}

void destroyWithBody(engine::PhysicsSprite& sprite) {
    b2Body* body = sprite.getBody();
    // Cleared first, so that the sprite does not point to a destroyed body. Box2D cannot destroy
    // bodies during a step, so this must not be called from a contact callback.
    sprite.setBody(nullptr);
    body->GetWorld()->DestroyBody(body);
    sprite.removeFromParent();
}

} // namespace LiveGame
