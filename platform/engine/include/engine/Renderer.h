#pragma once

#include "engine/Texture.h"

#include <span>

namespace engine {

// A GLES 2 program, compiled when first drawn with; one that fails to build draws like the standard program.
// Attributes a_position, a_color and a_texCoord are bound to 0, 1 and 2; uniforms are u_projection and u_texture.
class Shader {
public:
    // Cached for the life of the process. Null when a file is missing.
    static Shader* load(const std::string& vertexPath, const std::string& fragmentPath);

    std::string vertexSource;
    std::string fragmentSource;
};

enum class Blend { Normal, Additive };

struct Material {
    Texture* texture = nullptr; // null: plain colour
    Blend blend = Blend::Normal;
    const Shader* shader = nullptr; // null: the standard program
};

struct Vertex {
    Vec2 position; // design pixels of the window
    Vec2 uv;       // 0 to 1 over the texture, from its top-left corner
    Color4 color;  // not premultiplied
};

// Takes what the nodes draw, in order from back to front.
class Renderer {
public:
    virtual ~Renderer() = default;

    // Four vertices each, going round the quad. A triangle repeats its last vertex.
    virtual void drawQuads(const Material& material, std::span<const Vertex> vertices) = 0;

    // Clips to a rectangle of the window, within any clip already in force.
    virtual void pushClipRect(const Rect& rect) = 0;
    virtual void popClipRect() = 0;

    // What is drawn between beginMask and beginMasked is not seen; where its alpha exceeds the threshold, it lets
    // through what is drawn from then until endMasked. Masks do not nest.
    virtual void beginMask(float alphaThreshold) = 0;
    virtual void beginMasked() = 0;
    virtual void endMasked() = 0;

    // Real pixels per design pixel.
    virtual float pixelScale() const = 0;

    // Draws the part `source` of the texture (pixels, from its top-left corner) over the rectangle `local`.
    void drawRect(const Material& material, const Transform& toWorld, const Rect& local, const Rect& source,
                  Color4 color);
};

} // namespace engine
