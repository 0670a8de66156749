#pragma once

#include "engine/Sprite.h"

#include <box2d/b2_math.h>

class b2Body;

namespace engine {

constexpr float kPixelsPerMetre = 32;

inline b2Vec2 toMetres(Vec2 pixels) {
    return {pixels.x / kPixelsPerMetre, pixels.y / kPixelsPerMetre};
}

// A sprite whose position and rotation are those of a Box2D body: reading them reads the body, and setting them (as
// actions do) moves it. The sprite does not own the body. Unbind it before the body is destroyed, unless the sprite
// is never placed or drawn again.
class PhysicsSprite : public Sprite {
public:
    static PhysicsSprite* create();
    static PhysicsSprite* create(const std::string& path);
    static PhysicsSprite* createWithTexture(Texture* texture);
    static PhysicsSprite* createWithSpriteFrameName(const std::string& name);

    // Binding takes the body's place; null unbinds, and the sprite stays where the body was.
    void setBody(b2Body* body);
    b2Body* getBody() const { return m_pBody; }

    Vec2 getPosition() const override;
    void setPosition(Vec2 position) override;
    // Clockwise like every node's, so the opposite of the body's angle.
    float getRotation() const override;
    void setRotation(float degrees) override;

private:
    b2Body* m_pBody = nullptr;
};

} // namespace engine
