#pragma once

#include "graphics/GlPrograms.h"
#include "graphics/GlTextures.h"

#include <optional>

namespace engine {

// Real pixels, from the surface's bottom-left corner.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

// Collects a frame as runs of quads that share their GL state, and draws them all at its end. Filling pixels is what
// costs on a software rasteriser, so it leaves out what cannot be seen and blends only where it must.
class GlRenderer final : public Renderer {
public:
    // Needs a current GLES 2 context with a stencil buffer, and must die before it.
    GlRenderer();

    // The design area is stretched over the viewport; the rest of the surface is black.
    void beginFrame(const PixelRect& viewport, Size designSize);
    // Draws what was collected. Unless `always`, a frame that would draw just what the surface shows already is left
    // out; false then.
    bool endFrame(bool always);
    // What was drawn last is now shown.
    void markShown() { m_bShowsDrawn = true; }
    // Of the last frame drawn.
    int drawCalls() const { return m_nDrawCalls; }
    Image readViewport() const;

    void drawQuads(const Material& material, std::span<const Vertex> vertices) override;
    void pushClipRect(const Rect& rect) override;
    void popClipRect() override;
    void beginMask(float alphaThreshold) override;
    void beginMasked() override;
    void endMasked() override;
    float pixelScale() const override;

private:
    enum class Stencil { Off, Write, Test };

    struct State {
        const GlTexture* sheet = nullptr;
        const Shader* shader = nullptr;
        bool blend = true;
        PixelRect clip;
        Stencil stencil = Stencil::Off;
        // Each mask of a frame marks the stencil with its own number, which saves clearing it in between.
        int maskNumber = 0;
        float alphaThreshold = 0;
        bool operator==(const State&) const = default;
    };

    struct Batch {
        State state;
        std::shared_ptr<GlTexture> sheet; // its texture may die before the frame ends
        std::size_t firstQuad = 0;
        std::size_t quads = 0;
        bool operator==(const Batch&) const = default;
    };

    using Quad = std::span<const Vertex, 4>;

    // All that a frame's drawing depends on. Textures never change their pixels, and a batch keeps its sheet alive,
    // so a sheet that two frames share at one address is the same picture in both.
    struct Frame {
        PixelRect viewport;
        std::vector<Vertex> vertices;
        std::vector<Batch> batches;
        std::optional<Color4> backdropColor;
        bool operator==(const Frame& other) const;
    };

    bool becomesBackdrop(const Material& material, Quad quad);
    void addQuad(const Material& material, const Placement& placement, Quad quad);
    void dropWhatItHides(Quad opaque, const Rect& bounds);
    void extendBatch(const State& state, const Placement& placement);
    void forgetFrame();
    void drawFrame();
    void cutFromBackdrop(const Rect& covered);
    PixelRect toPixels(const Rect& rect) const;

    void clearSurface() const;
    void applyState(const State& state);
    void applyStencil(const State& state);
    void drawBatch(const Batch& batch);

    GlPrograms m_programs;
    GlTextures m_textures;

    PixelRect m_viewport;
    Size m_designSize;
    // The whole design area at the bottom.
    std::vector<Rect> m_vecClips;
    // What the next quad inherits: the clip and the mask.
    State m_state;
    // Being collected. Colours premultiplied, texture coordinates those of the sheet. The backdrop colour is of a
    // plain quad that covered the frame and hid all before it; a clear paints it for far less.
    Frame m_frame;
    Frame m_drawn;
    bool m_bShowsDrawn = false;
    // The first quad is opaque, of one colour, covers the frame and has no hole yet.
    bool m_bWholeBackdrop = false;
    int m_nStencilRound = 0;
    int m_nDrawCalls = 0;
};

} // namespace engine
