#pragma once

#include "engine/Node.h"
#include "engine/Renderer.h"

#include <string>

namespace engine {

// A part of a texture, in pixels from its top-left corner.
struct SpriteFrame {
    RefPtr<Texture> texture;
    Rect rect;
};

// Frames by name.
namespace frames {

void add(const std::string& name, SpriteFrame frame);
void remove(const std::string& name);
// Null when there is none.
const SpriteFrame* find(const std::string& name);
void clear();

} // namespace frames

// An image, anchored at its centre and stretched over its content size. Creation never fails: a missing image is
// reported once and gives an empty sprite of size 0.
class Sprite : public Node {
public:
    Sprite();
    static Sprite* create();
    static Sprite* create(const std::string& path);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithSpriteFrame(const SpriteFrame& frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    // Each also sets the content size to the image's.
    void setTexture(const std::string& path);
    void setTexture(Texture* texture);
    void setSpriteFrame(const SpriteFrame& frame);
    void setSpriteFrame(const std::string& name);
    Texture* getTexture() const { return m_frame.texture; }
    const SpriteFrame& getSpriteFrame() const { return m_frame; }

    void setBlend(Blend blend) { m_blend = blend; }
    // Null is the standard program.
    void setShader(const Shader* shader) { m_pShader = shader; }
    Material getMaterial() const { return {m_frame.texture, m_blend, m_pShader}; }

protected:
    void draw(Renderer& renderer, const Transform& toWorld, Color4 color) override;

private:
    SpriteFrame m_frame;
    const Shader* m_pShader = nullptr;
    Blend m_blend = Blend::Normal;
};

// An image whose border keeps its size while its middle stretches to the content size.
class NineSlice : public Sprite {
public:
    // `source` is the part of the image to use, `middle` the stretching part within it (from the top-left corner).
    static NineSlice* create(const std::string& path, const Rect& source, const Rect& middle);

protected:
    void draw(Renderer& renderer, const Transform& toWorld, Color4 color) override;

private:
    Rect m_middle;
};

} // namespace engine
