/*
 * Lets a Box2D body decide where a sprite is: while a body is set, position and rotation are read
 * from it and written to it, and without one the sprite's own values apply. The pose saved by
 * keepPose is the start of a blend towards the present pose, by which drawing can show a moment in
 * between.
 */
#include "engine/PhysicsSprite.h"

#include <box2d/b2_body.h>

namespace engine {

PhysicsSprite* PhysicsSprite::create() {
    return autoreleased(new PhysicsSprite);
}

PhysicsSprite* PhysicsSprite::create(const std::string& path) {
    return createWithTexture(Texture::load(path));
}

PhysicsSprite* PhysicsSprite::createWithTexture(Texture* texture) {
    PhysicsSprite* sprite = create();
    sprite->setTexture(texture);
    return sprite;
}

PhysicsSprite* PhysicsSprite::createWithSpriteFrameName(const std::string& name) {
    PhysicsSprite* sprite = create();
    sprite->setSpriteFrame(name);
    return sprite;
}

// The old pose is copied into the sprite before the body changes, so setBody(nullptr) leaves the
// sprite where its body was. The body belongs to its Box2D world and must be detached before that
// destroys it.
void PhysicsSprite::setBody(b2Body* body) {
    Sprite::setPosition(getPosition());
    Sprite::setRotation(getRotation());
    m_pBody = body;
    // Without this, the next blend would sweep over from the pose before the change.
    keepPose();
}

Vec2 PhysicsSprite::getPosition() const {
    if (!m_pBody)
        return Sprite::getPosition();
    return Vec2{m_pBody->GetPosition().x, m_pBody->GetPosition().y} * kPixelsPerMetre;
}

void PhysicsSprite::setPosition(Vec2 position) {
    if (m_pBody)
        m_pBody->SetTransform({position.x / kPixelsPerMetre, position.y / kPixelsPerMetre}, m_pBody->GetAngle());
    else
        Sprite::setPosition(position);
    // A position set by hand is a jump, so the blend starts from it too.
    m_vKeptPosition = getPosition();
}

float PhysicsSprite::getRotation() const {
    // Box2D angles are radians counter-clockwise, hence the sign: a body at pi / 2 reads as -90
    // degrees.
    return m_pBody ? -toDegrees(m_pBody->GetAngle()) : Sprite::getRotation();
}

void PhysicsSprite::setRotation(float degrees) {
    if (m_pBody)
        m_pBody->SetTransform(m_pBody->GetPosition(), -toRadians(degrees));
    else
        Sprite::setRotation(degrees);
    m_fKeptRotation = getRotation();
}

void PhysicsSprite::keepPose() {
    m_vKeptPosition = getPosition();
    m_fKeptRotation = getRotation();
}

// At the full share the body's own pose, to the last bit.
Vec2 PhysicsSprite::getDrawnPosition() const {
    const Vec2 now = getPosition();
    // Kept at x 100 and now at 110, a share of 0.25 draws at 102.5.
    return m_fDrawnShare < 1 ? m_vKeptPosition + (now - m_vKeptPosition) * m_fDrawnShare : now;
}

// Body angles are not wrapped, so the rotation in between is a plain blend.
float PhysicsSprite::getDrawnRotation() const {
    const float now = getRotation();
    return m_fDrawnShare < 1 ? m_fKeptRotation + (now - m_fKeptRotation) * m_fDrawnShare : now;
}

Transform PhysicsSprite::getDrawnTransform() const {
    return m_fDrawnShare < 1 ? placedAt(getDrawnPosition(), getDrawnRotation()) : getNodeToParentTransform();
}

} // namespace engine
