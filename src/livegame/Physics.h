#pragma once

#include "engine/PhysicsSprite.h"

#include <box2d/box2d.h>

#include <vector>

namespace LiveGame {

// Filter groups tell the bodies apart. Members of one negative group pass through each other.
enum Group : int16 { kGroupBall = -1, kGroupBlock = -2, kGroupBottomLine = 2, kGroupWall = 10 };

// Corners, in points.
using Outline = std::vector<engine::Vec2>;

inline b2Vec2 velocityAt(float radians, float speed) {
    return {speed * std::cos(radians), speed * std::sin(radians)};
}

Outline rectangle(engine::Vec2 corner, engine::Size size);
// Around the origin, with one corner straight up.
Outline regularPolygon(int corners, float radius);

b2Body* createBody(b2World& world, b2BodyType type, engine::Vec2 position = {});

// Fixtures are frictionless, and only those of balls are elastic.
void addCircle(b2Body& body, engine::Vec2 centre, float radius, Group group);
void addPolygon(b2Body& body, const Outline& convex, Group group);
// Solid from both sides.
void addEdge(b2Body& body, engine::Vec2 from, engine::Vec2 to, Group group);
// Chains are solid only from their right: from outside when they run counter-clockwise, else from inside.
void addLoop(b2Body& body, const Outline& outline, Group group);
void addOpenChain(b2Body& body, const Outline& path, Group group);

template <class Record>
void setRecord(b2Body& body, Record& record) {
    body.GetUserData().pointer = reinterpret_cast<uintptr_t>(&record);
}

template <class Record>
Record& recordOf(b2Body& body) {
    return *reinterpret_cast<Record*>(body.GetUserData().pointer);
}

// Destroys the body and takes the sprite off the screen. Like any removed node, it stays readable for this frame.
void destroyWithBody(engine::PhysicsSprite& sprite);

} // namespace LiveGame
