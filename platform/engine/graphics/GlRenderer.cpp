#include "graphics/GlRenderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <ranges>

namespace engine {
namespace {

// As many as 16-bit indices reach.
constexpr std::size_t kMaxBatchQuads = 65536 / 4;
// Square design pixels from which a cheaper way to fill a quad is worth a draw call of its own.
constexpr float kLargeArea = 200 * 200;
// The values of an 8-bit stencil but 0.
constexpr int kStencilValues = 255;
// Each rectangle drawn again costs a pass over all the frame's quads, so beyond these they are merged.
constexpr std::size_t kMaxDamageRects = 8;
// How far ahead the comparison of two frames looks for quads that appeared or vanished.
constexpr std::size_t kLookAhead = 8;
// Quads that pair again in a row, from which the comparison takes the way it found for right.
constexpr std::size_t kTrustedRun = 16;
// Of the viewport's area: from here, drawing it whole costs less than drawing the parts.
constexpr float kWholeShare = 0.6f;

Rect boundsOf(std::span<const Vertex, 4> quad) {
    const auto [left, right] =
        std::minmax({quad[0].position.x, quad[1].position.x, quad[2].position.x, quad[3].position.x});
    const auto [bottom, top] =
        std::minmax({quad[0].position.y, quad[1].position.y, quad[2].position.y, quad[3].position.y});
    return {left, bottom, right - left, top - bottom};
}

Rect intersection(const Rect& a, const Rect& b) {
    const float left = std::max(a.x, b.x);
    const float bottom = std::max(a.y, b.y);
    const float right = std::min(a.x + a.width, b.x + b.width);
    const float top = std::min(a.y + a.height, b.y + b.height);
    return {left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom)};
}

bool isUpright(std::span<const Vertex, 4> quad) {
    return quad[0].position.y == quad[1].position.y && quad[1].position.x == quad[2].position.x &&
           quad[2].position.y == quad[3].position.y && quad[3].position.x == quad[0].position.x;
}

bool hasAlpha(std::span<const Vertex, 4> quad, int alpha) {
    return std::ranges::all_of(quad, [alpha](const Vertex& vertex) { return vertex.color.a == alpha; });
}

bool hasOneColor(std::span<const Vertex, 4> quad) {
    const auto colorOf = [](const Vertex& vertex) { return std::bit_cast<std::uint32_t>(vertex.color); };
    return std::ranges::count(quad, colorOf(quad[0]), colorOf) == std::ssize(quad);
}

// For an upright quad of one colour.
Vertex vertexAt(std::span<const Vertex, 4> quad, Vec2 position) {
    const Vec2 offset = position - quad[0].position;
    const Vec2 extent = quad[2].position - quad[0].position;
    const Vec2 across = (quad[1].uv - quad[0].uv) * (offset.x / extent.x);
    const Vec2 up = (quad[3].uv - quad[0].uv) * (offset.y / extent.y);
    return {position, quad[0].uv + across + up, quad[0].color};
}

// A premultiplied colour without alpha adds its light and hides nothing, so both blends need only one GL mode.
Color4 premultiplied(Color4 color, Blend blend) {
    const auto scaled = [&](int channel) { return static_cast<std::uint8_t>((channel * color.a + 127) / 255); };
    return {scaled(color.r), scaled(color.g), scaled(color.b), blend == Blend::Additive ? std::uint8_t{0} : color.a};
}

bool isEmpty(const PixelRect& rect) {
    return rect.width <= 0 || rect.height <= 0;
}

PixelRect overlap(const PixelRect& a, const PixelRect& b) {
    const int left = std::max(a.x, b.x);
    const int bottom = std::max(a.y, b.y);
    return {left, bottom, std::max(0, std::min(a.x + a.width, b.x + b.width) - left),
            std::max(0, std::min(a.y + a.height, b.y + b.height) - bottom)};
}

PixelRect unite(const PixelRect& a, const PixelRect& b) {
    const int left = std::min(a.x, b.x);
    const int bottom = std::min(a.y, b.y);
    return {left, bottom, std::max(a.x + a.width, b.x + b.width) - left,
            std::max(a.y + a.height, b.y + b.height) - bottom};
}

// The parts of the rectangle that the cover leaves out, at most four: the rows below and above it, and beside it the
// columns between them.
void addUncovered(std::vector<PixelRect>& parts, const PixelRect& rect, const PixelRect& cover) {
    const PixelRect hidden = overlap(rect, cover);
    if (isEmpty(hidden))
        return parts.push_back(rect);
    const int top = rect.y + rect.height;
    const int hiddenTop = hidden.y + hidden.height;
    const int hiddenRight = hidden.x + hidden.width;
    const PixelRect sides[] = {
        {rect.x, rect.y, rect.width, hidden.y - rect.y},
        {rect.x, hiddenTop, rect.width, top - hiddenTop},
        {rect.x, hidden.y, hidden.x - rect.x, hidden.height},
        {hiddenRight, hidden.y, rect.x + rect.width - hiddenRight, hidden.height},
    };
    for (const PixelRect& side : sides)
        if (!isEmpty(side))
            parts.push_back(side);
}

long areaOf(const PixelRect& rect) {
    return long{rect.width} * rect.height;
}

// Rectangles become one where that draws no more pixels than the two apart. Rectangles may overlap, since drawing a
// part twice gives the same.
void addRect(std::vector<PixelRect>& rects, PixelRect rect) {
    const auto joins = [&](const PixelRect& other) {
        return areaOf(unite(rect, other)) <= areaOf(rect) + areaOf(other);
    };
    for (auto met = std::ranges::find_if(rects, joins); met != rects.end(); met = std::ranges::find_if(rects, joins)) {
        rect = unite(rect, *met);
        rects.erase(met);
    }
    if (rects.size() < kMaxDamageRects)
        return rects.push_back(rect);
    PixelRect& nearest = *std::ranges::min_element(
        rects, {}, [&](const PixelRect& other) { return areaOf(unite(rect, other)) - areaOf(other); });
    nearest = unite(nearest, rect);
}

void setCapability(GLenum capability, bool enabled) {
    enabled ? glEnable(capability) : glDisable(capability);
}

void bindNewBuffer(GLenum target) {
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(target, buffer);
}

void uploadQuadIndices() {
    std::vector<GLushort> indices;
    indices.reserve(kMaxBatchQuads * 6);
    for (std::size_t quad = 0; quad < kMaxBatchQuads; ++quad)
        for (const int corner : {0, 1, 2, 0, 2, 3})
            indices.push_back(static_cast<GLushort>(quad * 4 + corner));
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, std::ssize(indices) * sizeof(GLushort), indices.data(), GL_STATIC_DRAW);
}

void pointAttributesAt(std::size_t firstVertex) {
    const auto at = [&](std::size_t member) { return reinterpret_cast<void*>(firstVertex * sizeof(Vertex) + member); };
    glVertexAttribPointer(kPositionAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, position)));
    glVertexAttribPointer(kColorAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), at(offsetof(Vertex, color)));
    glVertexAttribPointer(kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, uv)));
}

} // namespace

GlRenderer::GlRenderer() {
    bindNewBuffer(GL_ARRAY_BUFFER);
    bindNewBuffer(GL_ELEMENT_ARRAY_BUFFER);
    uploadQuadIndices();
    for (const GLuint attribute : {kPositionAttribute, kColorAttribute, kTexCoordAttribute})
        glEnableVertexAttribArray(attribute);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DITHER);
    warmUpPartialClears();
}

// A clear of part of the surface takes another path through the driver than a clear of all of it, one that some
// drivers build on first use. Frames drawn in parts clear that way, so the path is built here, before any frame that
// must be on time: one pixel of each buffer is cleared, and the first frame, drawn whole, clears it again.
void GlRenderer::warmUpPartialClears() const {
    scissorTo(PixelRect{0, 0, 1, 1});
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClear(GL_STENCIL_BUFFER_BIT);
    scissorTo(std::nullopt);
}

// ---- Collecting.

void GlRenderer::beginFrame(const PixelRect& viewport, Size designSize) {
    m_viewport = viewport;
    m_designSize = designSize;
    m_vecClips = {{0, 0, designSize.width, designSize.height}};
    m_state = {.clip = viewport};
}

void GlRenderer::drawQuads(const Material& material, std::span<const Vertex> vertices) {
    if (!material.texture && vertices.size() == 4 && becomesBackdrop(material, vertices.first<4>()))
        return;
    const Placement* placement = material.texture ? m_textures.place(*material.texture) : &m_textures.white();
    if (!placement)
        return;
    for (; vertices.size() >= 4; vertices = vertices.subspan(4))
        addQuad(material, *placement, vertices.first<4>());
}

bool GlRenderer::becomesBackdrop(const Material& material, Quad quad) {
    if (material.shader || material.blend != Blend::Normal || m_state.stencil != Stencil::Off ||
        m_state.clip != m_viewport)
        return false;
    if (!isUpright(quad) || !hasOneColor(quad) || !hasAlpha(quad, 255))
        return false;
    const Rect bounds = boundsOf(quad);
    if (!bounds.contains({0, 0}) || !bounds.contains(m_designSize.at(1, 1)))
        return false;
    forgetFrame();
    m_frame.backdropColor = quad[0].color;
    return true;
}

void GlRenderer::addQuad(const Material& material, const Placement& placement, Quad quad) {
    const Rect bounds = boundsOf(quad);
    const Rect seen = intersection(bounds, m_vecClips.back());
    const float area = seen.width * seen.height;
    if (!(area > 0) || hasAlpha(quad, 0))
        return;

    State state = m_state;
    state.sheet = placement.sheet.get();
    state.shader = material.shader;
    Blend blend = material.blend;
    if (state.stencil == Stencil::Write) {
        state.shader = GlPrograms::mask();
        blend = Blend::Normal;
    } else if (area >= kLargeArea && !material.shader) {
        state.blend = !(placement.opaque && blend == Blend::Normal && hasAlpha(quad, 255));
        if (!material.texture)
            state.shader = GlPrograms::plainColor();
        if (!state.blend)
            dropWhatItHides(quad, bounds);
    }

    extendBatch(state, placement);
    noteOpaqueCore(material, placement, quad, state, blend);
    const Rect& part = placement.area;
    for (const Vertex& vertex : quad)
        m_frame.vertices.push_back({vertex.position,
                                    {part.x + vertex.uv.x * part.width, part.y + vertex.uv.y * part.height},
                                    premultiplied(vertex.color, blend)});
}

// Where a quad draws the opaque core of its picture unmixed with what lies beneath: with normal blending at full alpha,
// no shader of its own and no mask, upright and with its picture upright on it. Only a large one hides enough to pay.
void GlRenderer::noteOpaqueCore(const Material& material, const Placement& placement, Quad quad, const State& state,
                                Blend blend) {
    const Rect& core = placement.opaqueCore;
    if (material.shader || blend != Blend::Normal || state.stencil != Stencil::Off || !(core.width > 0) ||
        !(core.height > 0) || !hasAlpha(quad, 255) || !isUpright(quad))
        return;
    if (quad[0].uv.y != quad[1].uv.y || quad[1].uv.x != quad[2].uv.x || quad[2].uv.y != quad[3].uv.y ||
        quad[3].uv.x != quad[0].uv.x)
        return;
    // Along one axis: where the picture's coordinate lies within the core.
    const auto within = [](float from, float to, float uvFrom, float uvTo, float low, float high) {
        const auto [lowest, highest] = std::minmax(from, to);
        if (uvFrom == uvTo)
            return uvFrom >= low && uvFrom <= high ? std::pair(lowest, highest) : std::pair(0.0f, 0.0f);
        const float atLow = from + (low - uvFrom) / (uvTo - uvFrom) * (to - from);
        const float atHigh = from + (high - uvFrom) / (uvTo - uvFrom) * (to - from);
        return std::pair(std::max(lowest, std::min(atLow, atHigh)), std::min(highest, std::max(atLow, atHigh)));
    };
    const auto [left, right] =
        within(quad[0].position.x, quad[2].position.x, quad[0].uv.x, quad[2].uv.x, core.x, core.x + core.width);
    const auto [bottom, top] =
        within(quad[0].position.y, quad[2].position.y, quad[0].uv.y, quad[2].uv.y, core.y, core.y + core.height);
    const Rect covers = intersection({left, bottom, right - left, top - bottom}, m_vecClips.back());
    if (covers.width * covers.height >= kLargeArea)
        m_frame.opaqueCores.push_back({m_frame.quadBatches.size() - 1, covers});
}

void GlRenderer::dropWhatItHides(Quad opaque, const Rect& bounds) {
    if (m_state.stencil != Stencil::Off || m_state.clip != m_viewport || !isUpright(opaque))
        return;
    if (bounds.contains({0, 0}) && bounds.contains(m_designSize.at(1, 1))) {
        forgetFrame();
        m_bWholeBackdrop = hasOneColor(opaque);
    } else if (std::exchange(m_bWholeBackdrop, false)) {
        cutFromBackdrop(intersection(bounds, m_vecClips.back()));
    }
}

// Leaves the four strips around it.
void GlRenderer::cutFromBackdrop(const Rect& covered) {
    const Vertex backdrop[] = {m_frame.vertices[0], m_frame.vertices[1], m_frame.vertices[2], m_frame.vertices[3]};
    const float left = covered.x;
    const float right = covered.x + covered.width;
    const float bottom = covered.y;
    const float top = covered.y + covered.height;
    const auto [width, height] = m_designSize;
    const std::pair<Vec2, Vec2> strips[] = {{{0, 0}, {width, bottom}},
                                            {{0, bottom}, {left, top}},
                                            {{right, bottom}, {width, top}},
                                            {{0, top}, {width, height}}};

    constexpr std::size_t kAddedQuads = std::size(strips) - 1;
    auto vertex = m_frame.vertices.insert(m_frame.vertices.begin(), 4 * kAddedQuads, Vertex{});
    for (const auto& [low, high] : strips)
        for (const Vec2 corner : {low, {high.x, low.y}, high, {low.x, high.y}})
            *vertex++ = vertexAt(backdrop, corner);
    m_frame.batches.front().quads += kAddedQuads;
    m_frame.quadBatches.insert(m_frame.quadBatches.begin(), kAddedQuads, 0);
    for (Batch& batch : std::span(m_frame.batches).subspan(1))
        batch.firstQuad += kAddedQuads;
    // The backdrop no longer hides the whole frame, only its strips' parts of it.
    std::erase_if(m_frame.opaqueCores, [](const OpaqueCore& core) { return core.quad == 0; });
    for (OpaqueCore& core : m_frame.opaqueCores)
        core.quad += kAddedQuads;
}

void GlRenderer::extendBatch(const State& state, const Placement& placement) {
    if (m_frame.batches.empty() || m_frame.batches.back().state != state ||
        m_frame.batches.back().quads == kMaxBatchQuads)
        m_frame.batches.push_back({state, placement.sheet, m_frame.vertices.size() / 4});
    ++m_frame.batches.back().quads;
    m_frame.quadBatches.push_back(static_cast<std::uint32_t>(m_frame.batches.size() - 1));
}

void GlRenderer::forgetFrame() {
    m_frame.vertices.clear();
    m_frame.batches.clear();
    m_frame.quadBatches.clear();
    m_frame.opaqueCores.clear();
    m_bWholeBackdrop = false;
    m_frame.backdropColor.reset();
}

void GlRenderer::pushClipRect(const Rect& rect) {
    m_vecClips.push_back(intersection(rect, m_vecClips.back()));
    m_state.clip = toPixels(m_vecClips.back());
}

void GlRenderer::popClipRect() {
    m_vecClips.pop_back();
    m_state.clip = toPixels(m_vecClips.back());
}

void GlRenderer::beginMask(float alphaThreshold) {
    m_state.stencil = Stencil::Write;
    m_state.alphaThreshold = alphaThreshold;
    ++m_state.maskNumber;
}

void GlRenderer::beginMasked() {
    m_state.stencil = Stencil::Test;
}

void GlRenderer::endMasked() {
    m_state.stencil = Stencil::Off;
}

float GlRenderer::pixelScale() const {
    return static_cast<float>(m_viewport.height) / m_designSize.height;
}

PixelRect GlRenderer::toPixels(const Rect& rect) const {
    const auto column = [&](float x) {
        return static_cast<int>(std::lround(x / m_designSize.width * m_viewport.width));
    };
    const auto row = [&](float y) {
        return static_cast<int>(std::lround(y / m_designSize.height * m_viewport.height));
    };
    return {m_viewport.x + column(rect.x), m_viewport.y + row(rect.y), column(rect.x + rect.width) - column(rect.x),
            row(rect.y + rect.height) - row(rect.y)};
}

// Outwards, with a pixel to spare for rounding and for filtering at the edges.
PixelRect GlRenderer::coveringPixels(const Rect& rect) const {
    const float scaleX = m_viewport.width / m_designSize.width;
    const float scaleY = m_viewport.height / m_designSize.height;
    const int left = static_cast<int>(std::floor(rect.x * scaleX)) - 1;
    const int bottom = static_cast<int>(std::floor(rect.y * scaleY)) - 1;
    const int right = static_cast<int>(std::ceil((rect.x + rect.width) * scaleX)) + 1;
    const int top = static_cast<int>(std::ceil((rect.y + rect.height) * scaleY)) + 1;
    return {m_viewport.x + left, m_viewport.y + bottom, right - left, top - bottom};
}

// Inwards: the pixels whose centres it holds.
PixelRect GlRenderer::innerPixels(const Rect& rect) const {
    const float scaleX = m_viewport.width / m_designSize.width;
    const float scaleY = m_viewport.height / m_designSize.height;
    const int left = static_cast<int>(std::ceil(rect.x * scaleX));
    const int bottom = static_cast<int>(std::ceil(rect.y * scaleY));
    const int right = static_cast<int>(std::floor((rect.x + rect.width) * scaleX));
    const int top = static_cast<int>(std::floor((rect.y + rect.height) * scaleY));
    return {m_viewport.x + left, m_viewport.y + bottom, right - left, top - bottom};
}

// ---- Finding what changed.

// Pairs the quads of the two frames in order. A pixel that no unpaired or changed quad of either frame covers is
// covered by the same quads, in the same order and state, in both; so it comes out the same. So does one that such
// quads cover only beneath a paired quad that hides all beneath it there.
void GlRenderer::findDamage() {
    m_vecDamage.clear();
    m_bDrewWhole =
        !m_bKeepsDrawn || m_frame.viewport != m_drawn.viewport || m_frame.backdropColor != m_drawn.backdropColor;
    if (m_bDrewWhole)
        return;
    m_vecUnpaired.clear();
    m_vecCovers.clear();
    const std::size_t quads = m_frame.quadBatches.size();
    const std::size_t quadsBefore = m_drawn.quadBatches.size();
    // Walks both in order. Where they part, a quad changed, or a few appeared or vanished (as a fading one does).
    std::size_t quad = 0;
    std::size_t quadBefore = 0;
    std::size_t pairs = 0;
    std::size_t nextCore = 0;
    while (quad < quads && quadBefore < quadsBefore) {
        if (isSame(quad, quadBefore)) {
            noteCover(quad, pairs++, nextCore);
            ++quad;
            ++quadBefore;
            continue;
        }
        auto [added, removed] = bestSkip(quad, quadBefore);
        for (; added > 0; --added)
            addDamage(m_frame, quad++, pairs);
        for (; removed > 0; --removed)
            addDamage(m_drawn, quadBefore++, pairs);
    }
    for (; quad < quads; ++quad)
        addDamage(m_frame, quad, pairs);
    for (; quadBefore < quadsBefore; ++quadBefore)
        addDamage(m_drawn, quadBefore, pairs);
    addUncoveredDamage();
    long area = 0;
    for (const PixelRect& rect : m_vecDamage)
        area += areaOf(rect);
    m_bDrewWhole = static_cast<float>(area) > kWholeShare * static_cast<float>(areaOf(m_viewport));
}

void GlRenderer::noteCover(std::size_t quad, std::size_t pair, std::size_t& nextCore) {
    const std::vector<OpaqueCore>& cores = m_frame.opaqueCores;
    for (; nextCore < cores.size() && cores[nextCore].quad < quad; ++nextCore) {
    }
    if (nextCore < cores.size() && cores[nextCore].quad == quad)
        m_vecCovers.push_back({innerPixels(cores[nextCore].covers), pair});
}

bool GlRenderer::isSame(std::size_t quad, std::size_t quadBefore) const {
    return m_frame.batches[m_frame.quadBatches[quad]].state == m_drawn.batches[m_drawn.quadBatches[quadBefore]].state &&
           std::memcmp(&m_frame.vertices[4 * quad], &m_drawn.vertices[4 * quadBefore], 4 * sizeof(Vertex)) == 0;
}

// How many quads are the same from these two on, up to kTrustedRun; a run that ends both frames counts in full.
std::size_t GlRenderer::sameRun(std::size_t quad, std::size_t quadBefore) const {
    const std::size_t quads = m_frame.quadBatches.size();
    const std::size_t quadsBefore = m_drawn.quadBatches.size();
    std::size_t run = 0;
    for (; run < kTrustedRun; ++run, ++quad, ++quadBefore) {
        if (quad == quads && quadBefore == quadsBefore)
            return kTrustedRun;
        if (quad == quads || quadBefore == quadsBefore || !isSame(quad, quadBefore))
            break;
    }
    return run;
}

// Where the two frames part, the quads of each to leave unpaired so that the most of those after them pair again.
// Equal quads can stand in a row, as a popup's dimmers do: a quad before them that appeared or vanished shifts the
// row by one, and pairing each with the next would take one of them for changed and leave another unpaired. So every
// way is tried, and of those that pair as many, the one that leaves the fewest quads unpaired wins.
std::pair<std::size_t, std::size_t> GlRenderer::bestSkip(std::size_t quad, std::size_t quadBefore) const {
    const std::size_t quads = m_frame.quadBatches.size();
    const std::size_t quadsBefore = m_drawn.quadBatches.size();
    // A changed quad: one of each.
    std::pair<std::size_t, std::size_t> best{1, 1};
    std::size_t bestRun = 0;
    std::size_t bestCost = 2;
    const auto consider = [&](std::size_t added, std::size_t removed) {
        if (quad + added > quads || quadBefore + removed > quadsBefore)
            return;
        const std::size_t cost = added + removed;
        const std::size_t run = sameRun(quad + added, quadBefore + removed);
        if (run > bestRun || (run == bestRun && run > 0 && cost < bestCost)) {
            best = {added, removed};
            bestRun = run;
            bestCost = cost;
        }
    };
    consider(1, 1);
    for (std::size_t ahead = 1; ahead <= kLookAhead && (bestRun < kTrustedRun || ahead < bestCost); ++ahead) {
        consider(ahead, 0);
        consider(0, ahead);
    }
    return best;
}

void GlRenderer::addDamage(const Frame& frame, std::size_t quad, std::size_t pairsBefore) {
    m_vecUnpaired.push_back({&frame, quad, pairsBefore});
}

void GlRenderer::addUncoveredDamage() {
    for (const auto& [frame, quad, pairsBefore] : m_vecUnpaired) {
        const Quad vertices(&frame->vertices[4 * quad], 4);
        m_vecSeen.assign(
            1, overlap(coveringPixels(boundsOf(vertices)), frame->batches[frame->quadBatches[quad]].state.clip));
        // Each cover can split a part in four; past a few parts, the draw calls cost more than the pixels saved.
        for (const Cover& cover : m_vecCovers) {
            if (cover.pair < pairsBefore || m_vecSeen.size() > kMaxDamageRects)
                continue;
            m_vecParts.clear();
            for (const PixelRect& part : m_vecSeen)
                if (!isEmpty(part))
                    addUncovered(m_vecParts, part, cover.pixels);
            std::swap(m_vecSeen, m_vecParts);
        }
        for (const PixelRect& part : m_vecSeen)
            if (!isEmpty(part))
                addRect(m_vecDamage, part);
    }
}

// ---- Drawing.

bool GlRenderer::Frame::operator==(const Frame& other) const {
    static_assert(sizeof(Vertex) == 20, "a vertex has no padding, whose bytes could differ");
    return viewport == other.viewport && backdropColor == other.backdropColor && batches == other.batches &&
           vertices.size() == other.vertices.size() &&
           std::memcmp(vertices.data(), other.vertices.data(), vertices.size() * sizeof(Vertex)) == 0;
}

bool GlRenderer::endFrame(bool always) {
    m_frame.viewport = m_viewport;
    if (!always && m_bShowsDrawn && m_frame == m_drawn) {
        forgetFrame();
        return false;
    }
    m_bKeepsDrawn = m_bKeepsDrawn && !always;
    findDamage();
    drawFrame();
    // The frame's vectors keep their room for the next.
    std::swap(m_frame, m_drawn);
    m_bShowsDrawn = false;
    m_bKeepsDrawn = false;
    forgetFrame();
    return true;
}

void GlRenderer::markShown(bool kept) {
    m_bShowsDrawn = true;
    m_bKeepsDrawn = kept;
}

void GlRenderer::drawFrame() {
    m_nDrawCalls = static_cast<int>(m_frame.batches.size());
    glViewport(m_viewport.x, m_viewport.y, m_viewport.width, m_viewport.height);
    glBufferData(GL_ARRAY_BUFFER, std::ssize(m_frame.vertices) * sizeof(Vertex), m_frame.vertices.data(),
                 GL_STREAM_DRAW);
    if (m_bDrewWhole)
        return drawArea(std::nullopt);
    m_vecBatchBounds.clear();
    for (const Batch& batch : m_frame.batches) {
        PixelRect bounds;
        for (std::size_t quad = batch.firstQuad; quad < batch.firstQuad + batch.quads; ++quad) {
            const PixelRect covered = coveringPixels(boundsOf(Quad(&m_frame.vertices[4 * quad], 4)));
            bounds = quad == batch.firstQuad ? covered : unite(bounds, covered);
        }
        m_vecBatchBounds.push_back(overlap(bounds, batch.state.clip));
    }
    for (const PixelRect& rect : m_vecDamage)
        drawArea(rect);
}

void GlRenderer::drawArea(const std::optional<PixelRect>& area) {
    m_optArea = area;
    clearSurface();
    m_nStencilRound = -1;
    const std::size_t firstSeen = area ? firstQuadSeenIn(*area) : 0;
    for (std::size_t batch = 0; batch < m_frame.batches.size(); ++batch) {
        const Batch& drawn = m_frame.batches[batch];
        const std::size_t from = std::max(firstSeen, drawn.firstQuad) - drawn.firstQuad;
        if (from < drawn.quads && (!area || !isEmpty(overlap(*area, m_vecBatchBounds[batch]))))
            drawBatch(drawn, from, drawn.quads - from);
    }
}

// The last quad that hides all of the area, before which nothing drawn there can be seen; the first when none does.
// Since such a quad draws with no mask, a mask before it belongs to what it hides.
std::size_t GlRenderer::firstQuadSeenIn(const PixelRect& area) const {
    for (const OpaqueCore& core : m_frame.opaqueCores | std::views::reverse)
        if (overlap(innerPixels(core.covers), area) == area)
            return core.quad;
    return 0;
}

void GlRenderer::scissorTo(const std::optional<PixelRect>& rect) const {
    setCapability(GL_SCISSOR_TEST, rect.has_value());
    if (rect)
        glScissor(rect->x, rect->y, rect->width, rect->height);
}

void GlRenderer::clearSurface() const {
    scissorTo(m_optArea);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!m_frame.backdropColor)
        return;
    // Only the design area: the bars beside it stay black.
    scissorTo(m_optArea ? overlap(*m_optArea, m_viewport) : m_viewport);
    const auto share = [](std::uint8_t channel) { return static_cast<GLfloat>(channel) / 255; };
    glClearColor(share(m_frame.backdropColor->r), share(m_frame.backdropColor->g), share(m_frame.backdropColor->b), 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlRenderer::drawBatch(const Batch& batch, std::size_t from, std::size_t quads) {
    applyStencil(batch.state);
    applyState(batch.state);
    pointAttributesAt((batch.firstQuad + from) * 4);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_SHORT, nullptr);
}

void GlRenderer::applyStencil(const State& state) {
    setCapability(GL_STENCIL_TEST, state.stencil != Stencil::Off);
    const bool writing = state.stencil == Stencil::Write;
    glColorMask(!writing, !writing, !writing, !writing);
    if (state.stencil == Stencil::Off)
        return;

    // Cleared for the frame's first mask, and again whenever the numbers have run out.
    const int round = state.maskNumber / kStencilValues;
    if (std::exchange(m_nStencilRound, round) != round) {
        scissorTo(m_optArea);
        glClear(GL_STENCIL_BUFFER_BIT);
    }
    glStencilFunc(writing ? GL_ALWAYS : GL_EQUAL, state.maskNumber % kStencilValues + 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, writing ? GL_REPLACE : GL_KEEP);
}

void GlRenderer::applyState(const State& state) {
    const float scaleX = 2 / m_designSize.width;
    const float scaleY = 2 / m_designSize.height;
    const GLfloat projection[] = {scaleX, 0, 0, 0, 0, scaleY, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};
    const GlProgram& program = m_programs.get(state.shader);
    glUseProgram(program.name);
    glUniformMatrix4fv(program.projection, 1, GL_FALSE, projection);
    glUniform1f(program.alphaThreshold, state.alphaThreshold);

    state.sheet->bind();
    setCapability(GL_BLEND, state.blend);
    if (m_optArea)
        scissorTo(overlap(state.clip, *m_optArea));
    else
        scissorTo(state.clip != m_viewport ? std::optional(state.clip) : std::nullopt);
}

Image GlRenderer::readViewport() const {
    Image image{m_viewport.width, m_viewport.height};
    const std::ptrdiff_t stride = std::ptrdiff_t{4} * image.width;
    image.pixels.resize(stride * image.height);
    glReadPixels(m_viewport.x, m_viewport.y, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());

    // GL hands over the bottom row first.
    const auto row = [&](int y) { return image.pixels.begin() + stride * y; };
    for (int y = 0; y < image.height / 2; ++y)
        std::swap_ranges(row(y), row(y + 1), row(image.height - 1 - y));
    return image;
}

} // namespace engine
