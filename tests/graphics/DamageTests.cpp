#include "engine/Texture.h"
#include "engine/Window.h"
#include "graphics/GlRenderer.h"

#include <gmock/gmock.h>

using namespace engine;

namespace {

constexpr PixelRect kViewport{0, 0, 720, 1280};
constexpr Size kDesign{720, 1280};
constexpr Color4 kDimmer{0, 0, 0, 120};

struct Shape {
    enum class Role { Plain, Mask, Masked };
    Rect rect;
    Color4 color{255, 255, 255, 255};
    Texture* texture = nullptr;
    // A mask, and what shows through the mask before it.
    Role role = Role::Plain;
};

long areaOf(std::span<const PixelRect> rects) {
    long area = 0;
    for (const PixelRect& rect : rects)
        area += long{rect.width} * rect.height;
    return area;
}

// Its corners, a sixth of each side, are clear; the rest is opaque.
Image roundedPanel(int side) {
    Image image{side, side};
    const int corner = side / 6;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const bool clear = (x < corner || x >= side - corner) && (y < corner || y >= side - corner);
            image.pixels.insert(image.pixels.end(), {40, 60, 200, static_cast<std::uint8_t>(clear ? 0 : 255)});
        }
    return image;
}

// Frames drawn straight into an offscreen surface, which keeps what it holds, each compared with the one before.
class Damage : public testing::Test {
protected:
    ~Damage() override { Texture::clearCache(); }

    // The damage of a frame of these, shown and kept. Each frame drawn in parts must look as one drawn whole.
    std::vector<PixelRect> draw(const std::vector<Shape>& shapes) {
        collect(shapes);
        EXPECT_TRUE(m_renderer.endFrame(false));
        m_renderer.markShown(true);
        const std::vector<PixelRect> damage(m_renderer.damage().begin(), m_renderer.damage().end());
        const bool whole = m_renderer.drewWhole();
        const Image shown = m_renderer.readViewport();
        collect(shapes);
        m_renderer.endFrame(true);
        m_renderer.markShown(true);
        EXPECT_TRUE(m_renderer.readViewport().pixels == shown.pixels) << "drawn in parts, it differs from whole";
        if (whole)
            return {kViewport};
        return damage;
    }

    void collect(const std::vector<Shape>& shapes) {
        m_renderer.beginFrame(kViewport, kDesign);
        for (const auto& [rect, color, texture, role] : shapes) {
            const float right = rect.x + rect.width;
            const float top = rect.y + rect.height;
            const Vertex corners[] = {{{rect.x, rect.y}, {0, 1}, color},
                                      {{right, rect.y}, {1, 1}, color},
                                      {{right, top}, {1, 0}, color},
                                      {{rect.x, top}, {0, 0}, color}};
            if (role == Shape::Role::Mask)
                m_renderer.beginMask(0.5f);
            if (role == Shape::Role::Masked)
                m_renderer.beginMasked();
            m_renderer.drawQuads({.texture = texture}, corners);
            if (role == Shape::Role::Masked)
                m_renderer.endMasked();
        }
    }

    // The context is the window's.
    std::unique_ptr<Window> m_pWindow = Window::openOffscreen(kDesign);
    GlRenderer m_renderer;
};

// A popup lays two equal dimmers over the whole frame. Quads before them that come and go, as a menu's loops do, shift
// the pair by one, and must not make either dimmer look changed.
TEST_F(Damage, EqualQuadsInARowStayPairedWhenQuadsBeforeThemComeOrGo) {
    const Shape backdrop{{0, 0, 720, 1280}, {30, 40, 50, 255}};
    const Shape loop{{100, 100, 40, 40}, {255, 0, 0, 255}};
    const Shape other{{500, 900, 40, 40}, {0, 255, 0, 255}};
    const Shape dimmer{{0, 0, 720, 1280}, kDimmer};
    const Shape panel{{200, 400, 300, 300}, {200, 0, 200, 200}};
    const std::pair<const char*, std::vector<Shape>> frames[] = {
        {"all", {backdrop, loop, other, dimmer, dimmer, panel}},
        {"one gone", {backdrop, other, dimmer, dimmer, panel}},
        {"both gone", {backdrop, dimmer, dimmer, panel}},
        {"both back", {backdrop, loop, other, dimmer, dimmer, panel}},
        {"one changed, one gone", {backdrop, {{110, 100, 40, 40}, {255, 0, 0, 255}}, dimmer, dimmer, panel}},
    };
    draw(frames[0].second);
    for (const auto& [name, shapes] : std::span(frames).subspan(1))
        EXPECT_LT(areaOf(draw(shapes)), 20'000) << name;
}

// A panel that is opaque to its edges cuts the one-coloured backdrop into strips. The backdrop then hides the frame no
// more, and what changes beside the panel is drawn over the strips.
TEST_F(Damage, WhatChangesBesideAPanelThatCutsTheBackdropIsDrawnOverIt) {
    Image opaque{4, 4};
    for (int texel = 0; texel < 16; ++texel)
        opaque.pixels.insert(opaque.pixels.end(), {30, 40, 50, 255});
    const Shape backdrop{{0, 0, 720, 1280}, {255, 255, 255, 255}, Texture::create(std::move(opaque))};
    const Shape panel{{100, 400, 500, 500}, {90, 90, 200, 255}};
    draw({backdrop, panel, {{300, 100, 40, 40}, {255, 255, 0, 255}}});
    EXPECT_FALSE(draw({backdrop, panel, {{320, 120, 40, 40}, {255, 255, 0, 255}}}).empty());
}

// Beneath the opaque inside of a panel nothing that changes can be seen; beneath its clear corners, or above it, it
// can.
TEST_F(Damage, WhatChangesUnderTheOpaqueInsideOfAPanelIsNotDrawnAgain) {
    Texture* panelPicture = Texture::create(roundedPanel(60));
    const Shape backdrop{{0, 0, 720, 1280}, {30, 40, 50, 255}};
    const Shape dimmer{{0, 0, 720, 1280}, kDimmer};
    // Its clear corners are 100 a side.
    const Shape panel{{60, 140, 600, 600}, {255, 255, 255, 255}, panelPicture};
    const auto under = [&](Rect spark, Color4 color = {255, 255, 0, 255}) {
        return std::vector<Shape>{backdrop, {spark, color}, dimmer, dimmer, panel};
    };
    draw(under({300, 400, 30, 30}));
    // Whether a frame draws anything depends on where the spark was and where it is.
    const std::tuple<const char*, std::vector<Shape>, bool> frames[] = {
        {"moved inside", under({310, 405, 30, 30}), false},
        {"recoloured inside", under({310, 405, 30, 30}, {0, 255, 255, 255}), false},
        {"to a clear corner", under({70, 150, 30, 30}), true},
        {"back inside", under({300, 400, 30, 30}), true},
        {"still inside", under({305, 400, 30, 30}), false},
        {"across the top of the inside", under({300, 620, 30, 30}), true},
        {"inside again", under({300, 400, 30, 30}), true},
        {"beside the panel", under({300, 1000, 30, 30}), true},
        {"inside once more", under({300, 400, 30, 30}), true},
        {"turned transparent", under({300, 400, 30, 30}, {255, 255, 0, 0}), false},
    };
    for (const auto& [name, shapes, seen] : frames)
        EXPECT_EQ(!draw(shapes).empty(), seen) << name;
    // Of one that reaches out of the inside, across a side or a corner, only what lies outside is drawn again.
    for (const Rect spark : {Rect{300, 620, 30, 30}, Rect{40, 600, 60, 60}, Rect{600, 180, 90, 90}}) {
        draw(under({300, 400, 30, 30}));
        EXPECT_LT(areaOf(draw(under(spark))), spark.width * spark.height) << spark.x;
    }

    // Above the panel, a change is seen wherever it is, and drawn over the panel alone; a mask beneath the panel
    // takes no part in it.
    std::vector<Shape> shapes = under({305, 400, 30, 30});
    shapes.insert(shapes.begin() + 1, {{{280, 380, 100, 100}, {}, nullptr, Shape::Role::Mask},
                                       {{200, 300, 300, 300}, {0, 255, 0, 255}, nullptr, Shape::Role::Masked}});
    for (const float x : {300, 310}) {
        shapes.resize(7);
        shapes.push_back({{x, 400, 60, 60}, {}, nullptr, Shape::Role::Mask});
        shapes.push_back({{250, 350, 200, 200}, {255, 0, 0, 255}, nullptr, Shape::Role::Masked});
        shapes.push_back({{x, 500, 30, 30}, {255, 0, 0, 255}});
        EXPECT_FALSE(draw(shapes).empty()) << x;
    }
}

} // namespace
