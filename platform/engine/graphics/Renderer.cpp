/*
 * Loads each pair of shader files at most once, and turns a rectangle of a texture into one quad
 * of world-space corners for drawQuads.
 */
#include "engine/Renderer.h"

#include "engine/Files.h"

#include <map>

namespace engine {

Shader* Shader::load(const std::string& vertexPath, const std::string& fragmentPath) {
    static std::map<std::pair<std::string, std::string>, std::optional<Shader>> shaders;

    // A pair that could not be read keeps its empty entry, so later calls return null without
    // trying the files again. Map entries never move, so the pointers handed out stay valid as
    // others are added.
    const auto [entry, isNew] = shaders.try_emplace({vertexPath, fragmentPath});
    std::optional<Shader>& shader = entry->second;
    if (isNew) {
        const std::optional<std::string> vertex = files::read(vertexPath);
        const std::optional<std::string> fragment = files::read(fragmentPath);
        if (vertex && fragment)
            shader = Shader{*vertex, *fragment};
    }
    return shader ? &*shader : nullptr;
}

void Renderer::drawRect(const Material& material, const Transform& toWorld, const Rect& local, const Rect& source,
                        Color4 color) {
    // Without a texture the size is 1 by 1, so `source` passes through as texture coordinates.
    const Size size = material.texture ? material.texture->getSize() : Size{1, 1};
    if (size.width <= 0 || size.height <= 0)
        return;
    const float left = source.x / size.width;
    const float right = (source.x + source.width) / size.width;
    const float top = source.y / size.height;
    const float bottom = (source.y + source.height) / size.height;

    // Local y grows upwards but source y downwards, so the lower corners take `bottom`: a source
    // at y 16, 16 high, in a texture 64 high gives them 0.5 and the upper ones 0.25.
    const Vertex corners[] = {
        {toWorld.apply(Vec2{local.x, local.y}), {left, bottom}, color},
        {toWorld.apply(Vec2{local.x + local.width, local.y}), {right, bottom}, color},
        {toWorld.apply(Vec2{local.x + local.width, local.y + local.height}), {right, top}, color},
        {toWorld.apply(Vec2{local.x, local.y + local.height}), {left, top}, color},
    };
    drawQuads(material, corners);
}

} // namespace engine
