#pragma once

#include "graphics/TextureStorage.h"

#include <GLES2/gl2.h>

#include <optional>

namespace engine {

// An RGBA texture object. It may outlive its context, which takes the object with it.
class GlTexture {
public:
    // Null pixels leave the contents undefined.
    GlTexture(std::weak_ptr<const void> context, int width, int height, const std::uint8_t* pixels);
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;
    ~GlTexture();

    bool isAlive() const { return !m_pContext.expired(); }
    void bind() const { glBindTexture(GL_TEXTURE_2D, m_nName); }

private:
    std::weak_ptr<const void> m_pContext;
    GLuint m_nName = 0;
};

// Hands out the parts of a square, in rows of similar height. A part is never handed out again, not even once its
// picture has died: the renderer takes a frame that samples the same sheet at the same places for unchanged, and a
// new picture in an old spot would change what an older frame showed.
class ShelfPacker {
public:
    struct Spot {
        int x, y;
    };

    explicit ShelfPacker(int side) : m_nSide(side) {}
    std::optional<Spot> reserve(int width, int height);

private:
    struct Shelf {
        int y, height, used;
    };

    std::vector<Shelf> m_vecShelves;
    int m_nSide;
    int m_nUsedHeight = 0;
};

// Brings textures into the current context. Small assets share pages, so that most of a frame is one draw call.
class GlTextures {
public:
    GlTextures();
    GlTextures(const GlTextures&) = delete;
    GlTextures& operator=(const GlTextures&) = delete;
    ~GlTextures();

    // Uploads it on first use. Null when it has no pixels.
    const Placement* place(Texture& texture);
    // What plain colours are drawn with. Its page is made with the first, as a large empty page takes a while to clear.
    const Placement& white();

private:
    struct Page {
        std::weak_ptr<GlTexture> sheet; // kept alive by the textures on it
        ShelfPacker packer;
    };

    Placement pack(const Image& image);
    Placement placeAlone(const Image& image);
    std::pair<std::shared_ptr<GlTexture>, ShelfPacker::Spot> reserve(int width, int height);

    std::shared_ptr<const void> m_pContext = std::make_shared<char>();
    std::vector<Page> m_vecPages;
    Placement m_white;
};

} // namespace engine
