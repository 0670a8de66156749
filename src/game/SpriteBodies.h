#pragma once

#include "engine/PhysicsSprite.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

namespace board {

// Null while the body is being destroyed.
inline engine::PhysicsSprite* spriteOf(b2Fixture* fixture) {
    return reinterpret_cast<engine::PhysicsSprite*>(fixture->GetBody()->GetUserData().pointer);
}

inline bool isInFlight(const engine::PhysicsSprite* ball) {
    return ball->getBody()->IsEnabled();
}

// How a ball slides along the floor.
inline engine::Action glide(float seconds, engine::Vec2 to) {
    return engine::act::eased(engine::ease::circleOut(), engine::act::moveTo(seconds, to));
}

// Takes a ball out of the physics, where it is.
inline void halt(engine::PhysicsSprite* ball) {
    ball->stopAllActions();
    ball->getBody()->SetLinearVelocity({0, 0});
    ball->getBody()->SetEnabled(false);
}

} // namespace board
