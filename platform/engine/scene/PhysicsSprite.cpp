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

void PhysicsSprite::setBody(b2Body* body) {
    Sprite::setPosition(getPosition());
    Sprite::setRotation(getRotation());
    m_pBody = body;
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
}

float PhysicsSprite::getRotation() const {
    return m_pBody ? -toDegrees(m_pBody->GetAngle()) : Sprite::getRotation();
}

void PhysicsSprite::setRotation(float degrees) {
    if (m_pBody)
        m_pBody->SetTransform(m_pBody->GetPosition(), -toRadians(degrees));
    else
        Sprite::setRotation(degrees);
}

} // namespace engine
