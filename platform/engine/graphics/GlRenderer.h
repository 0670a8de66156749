#pragma once

#include "graphics/GlPrograms.h"
#include "graphics/GlTextures.h"
#include "graphics/PixelRect.h"

#include <optional>
#include <utility>

namespace engine {

// Collects a frame as runs of quads that share their GL state, and draws them all at its end. Filling pixels is what
// costs on a software rasteriser, so it leaves out what cannot be seen and blends only where it must.
class GlRenderer final : public Renderer {
public:
    // Needs a current GLES 2 context with a stencil buffer, and must die before it.
    GlRenderer();

    // The design area is stretched over the viewport; the rest of the surface is black.
    void beginFrame(const PixelRect& viewport, Size designSize);
    // Draws what was collected. Unless `always`, a frame that would draw just what the surface shows already is left
    // out; false then. Unless `always`, where the surface still holds the frame drawn last only the parts that differ
    // from it are drawn again.
    bool endFrame(bool always);
    // What was drawn last is now shown. `kept`: the surface still holds it, and will until the next frame is drawn.
    void markShown(bool kept);
    // Of the last frame drawn: whether it drew the whole surface, and if not, the rectangles it drew again.
    bool drewWhole() const { return m_bDrewWhole; }
    std::span<const PixelRect> damage() const { return m_vecDamage; }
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

    // All that a frame's drawing depends on. A batch keeps its sheet alive, and no texel that a frame samples changes
    // while it lives: a page gains pictures while a shown frame uses it, but only in spots that no picture had before,
    // since the packer never reuses one. So a sheet that two frames share at one address gives both the same texels.
    // Of a quad that hides all beneath it there, in design units.
    struct OpaqueCore {
        std::size_t quad = 0;
        Rect covers;
    };

    struct Frame {
        PixelRect viewport;
        std::vector<Vertex> vertices;
        std::vector<Batch> batches;
        // Of each quad.
        std::vector<std::uint32_t> quadBatches;
        // In the order of their quads; of large quads only.
        std::vector<OpaqueCore> opaqueCores;
        std::optional<Color4> backdropColor;
        bool operator==(const Frame& other) const;
    };

    bool becomesBackdrop(const Material& material, Quad quad);
    void addQuad(const Material& material, const Placement& placement, Quad quad);
    void dropWhatItHides(Quad opaque, const Rect& bounds);
    void noteOpaqueCore(const Material& material, const Placement& placement, Quad quad, const State& state,
                        Blend blend);
    void extendBatch(const State& state, const Placement& placement);
    void forgetFrame();
    void findDamage();
    bool isSame(std::size_t quad, std::size_t quadBefore) const;
    std::size_t sameRun(std::size_t quad, std::size_t quadBefore) const;
    std::pair<std::size_t, std::size_t> bestSkip(std::size_t quad, std::size_t quadBefore) const;
    void noteCover(std::size_t quad, std::size_t pair, std::size_t& nextCore);
    void addDamage(const Frame& frame, std::size_t quad, std::size_t pairsBefore);
    void addUncoveredDamage();
    void drawFrame();
    void drawArea(const std::optional<PixelRect>& area);
    void cutFromBackdrop(const Rect& covered);
    PixelRect toPixels(const Rect& rect) const;
    PixelRect coveringPixels(const Rect& rect) const;
    PixelRect innerPixels(const Rect& rect) const;

    void clearSurface() const;
    void warmUpPartialClears() const;
    void scissorTo(const std::optional<PixelRect>& rect) const;
    void applyState(const State& state);
    void applyStencil(const State& state);
    std::size_t firstQuadSeenIn(const PixelRect& area) const;
    // Of its quads, `quads` from the one numbered `from` within it.
    void drawBatch(const Batch& batch, std::size_t from, std::size_t quads);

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
    bool m_bKeepsDrawn = false;
    // Where the frame being drawn differs from the one before it, in pixels; unused when it is drawn whole.
    bool m_bDrewWhole = true;
    std::vector<PixelRect> m_vecDamage;
    // While the damage is found: each quad that differs, with the number of pairs before it, and where a paired quad
    // hides all beneath it, with its pair's number. A quad that differs beneath a pair after it changes no pixel there.
    struct Unpaired {
        const Frame* frame;
        std::size_t quad;
        std::size_t pairsBefore;
    };
    struct Cover {
        PixelRect pixels;
        std::size_t pair;
    };
    std::vector<Unpaired> m_vecUnpaired;
    std::vector<Cover> m_vecCovers;
    // Of one quad that differs: the parts that no cover hides, and the same after the next cover.
    std::vector<PixelRect> m_vecSeen;
    std::vector<PixelRect> m_vecParts;
    // Being drawn, or none for the whole surface.
    std::optional<PixelRect> m_optArea;
    // Of each batch of the frame being drawn in parts: the pixels its quads may touch.
    std::vector<PixelRect> m_vecBatchBounds;
    // The first quad is opaque, of one colour, covers the frame and has no hole yet.
    bool m_bWholeBackdrop = false;
    int m_nStencilRound = 0;
    int m_nDrawCalls = 0;
};

} // namespace engine
