/*
 * Draws images: a Sprite shows one rectangle of a texture, and a NineSlice stretches such a
 * rectangle while its borders keep their size. Frames can be registered by name in a cache shared
 * by the whole program. The ways of choosing an image end in setSpriteFrame, which stores a copy
 * of the frame and resets the content size to it, so a size of one's own must be set afterwards.
 */
#include "engine/Sprite.h"

#include "engine/Files.h"

#include <array>
#include <unordered_map>

namespace engine {
namespace {

std::unordered_map<std::string, SpriteFrame>& frameCache() {
    // Not destroyed at exit, so sprites and frames can still be handled while other statics go
    // down.
    static auto* cache = new std::unordered_map<std::string, SpriteFrame>;
    return *cache;
}

// The four cuts across a length whose two borders keep their size, or shrink together when there is no room.
std::array<float, 4> cuts(float length, float firstBorder, float lastBorder) {
    const float borders = firstBorder + lastBorder;
    // Length 100 with borders 10 and 20 gives cuts at 0, 10, 80 and 100. Length 15 halves the
    // borders, giving 0, 5, 5 and 15 with nothing left for the middle. A length and borders of 0
    // skip the division.
    const float squeeze = borders > length ? length / borders : 1;
    return {0, firstBorder * squeeze, length - lastBorder * squeeze, length};
}

} // namespace

void frames::add(const std::string& name, SpriteFrame frame) {
    // A name already present gets the new frame; sprites made from the old one keep their copy.
    frameCache()[name] = std::move(frame);
}

void frames::remove(const std::string& name) {
    frameCache().erase(name);
}

// The pointer stays good while other names are added, but ends when its own name is removed or the
// cache is cleared.
const SpriteFrame* frames::find(const std::string& name) {
    const auto found = frameCache().find(name);
    return found == frameCache().end() ? nullptr : &found->second;
}

void frames::clear() {
    frameCache().clear();
}

Sprite::Sprite() {
    setAnchorPoint(kAnchorCentre);
}

Sprite* Sprite::create() {
    return autoreleased(new Sprite);
}

Sprite* Sprite::create(const std::string& path) {
    return createWithTexture(Texture::load(path));
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    Sprite* sprite = create();
    sprite->setTexture(texture);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(const SpriteFrame& frame) {
    Sprite* sprite = create();
    sprite->setSpriteFrame(frame);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    Sprite* sprite = create();
    sprite->setSpriteFrame(name);
    return sprite;
}

void Sprite::setTexture(const std::string& path) {
    setTexture(Texture::load(path));
}

void Sprite::setTexture(Texture* texture) {
    // A null texture gives an empty frame of size 0, for which draw does nothing.
    const Size size = texture ? texture->getSize() : Size{};
    setSpriteFrame(SpriteFrame{texture, {0, 0, size.width, size.height}});
}

void Sprite::setSpriteFrame(const SpriteFrame& frame) {
    m_frame = frame;
    setContentSize(m_frame.rect.size());
}

void Sprite::setSpriteFrame(const std::string& name) {
    const SpriteFrame* frame = frames::find(name);
    if (!frame)
        files::reportMissing(name);
    // A missing name is reported and leaves the sprite empty, rather than showing its previous
    // image.
    setSpriteFrame(frame ? *frame : SpriteFrame{});
}

void Sprite::draw(Renderer& renderer, const Transform& toWorld, Color4 color) {
    if (!m_frame.texture)
        return;
    const Size size = getContentSize();
    renderer.drawRect(getMaterial(), toWorld, {0, 0, size.width, size.height}, m_frame.rect, color);
}

// `source` is the part of the texture to use, and `middle` is the stretchable part, measured from
// the top left of `source`.
NineSlice* NineSlice::create(const std::string& path, const Rect& source, const Rect& middle) {
    auto* panel = autoreleased(new NineSlice);
    panel->setSpriteFrame(SpriteFrame{Texture::load(path), source});
    panel->m_middle = middle;
    return panel;
}

void NineSlice::draw(Renderer& renderer, const Transform& toWorld, Color4 color) {
    if (!getTexture())
        return;
    const Rect source = getSpriteFrame().rect;
    const Size size = getContentSize();
    // The borders are what the middle leaves over: a source 30 wide with a middle from 10, 8 wide,
    // has 10 on the left and 12 on the right.
    const float right = source.width - m_middle.x - m_middle.width;
    const float bottom = source.height - m_middle.y - m_middle.height;
    // Rows are counted from the top, as in the image.
    const auto u = cuts(source.width, m_middle.x, right);
    // The same borders cut the image and the panel, so corners are drawn at their own size unless
    // the panel is too small for them.
    const auto v = cuts(source.height, m_middle.y, bottom);
    const auto x = cuts(size.width, m_middle.x, right);
    const auto y = cuts(size.height, m_middle.y, bottom);
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t col = 0; col < 3; ++col) {
            renderer.drawRect(getMaterial(), toWorld,
                              {x[col], size.height - y[row + 1], x[col + 1] - x[col], y[row + 1] - y[row]},
                              {source.x + u[col], source.y + v[row], u[col + 1] - u[col], v[row + 1] - v[row]}, color);
        }
    }
}

} // namespace engine
