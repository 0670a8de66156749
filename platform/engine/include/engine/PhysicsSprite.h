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
//
// A world that steps on a clock of its own would be seen to stand still in some frames, so the sprite can be drawn
// part of the way from the pose its body had before the last step to the pose it has now. Only the drawing sees
// that pose; whatever reads the sprite's position or rotation gets the body's.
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

    // Call just before each step of the world. Binding and placing the sprite keep the new pose too, so that a jump
    // is drawn as a jump.
    void keepPose();
    // How far the sprite is drawn from the kept pose towards the body's: 0 at the kept pose, 1 (at first) at the
    // body's own.
    void setDrawnShare(float share) { m_fDrawnShare = share; }
    Vec2 getDrawnPosition() const;
    float getDrawnRotation() const;

protected:
    Transform getDrawnTransform() const override;

private:
    b2Body* m_pBody = nullptr;
    // In points, and degrees clockwise.
    Vec2 m_vKeptPosition;
    float m_fKeptRotation = 0;
    float m_fDrawnShare = 1;
};

} // namespace engine
