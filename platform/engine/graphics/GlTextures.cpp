#include "graphics/GlTextures.h"

#include "engine/Files.h"

#include <algorithm>
#include <bit>

namespace engine {
namespace {

constexpr int kPageSide = 2048;
constexpr int kMaxPackedSide = 1024;
// Bricks, balls, digits and sparks, which come in crowds. All such images of one language about fill a page.
constexpr int kMaxPackedArea = 128 * 128;
// Filtering reads one texel beyond an image, so each is framed by a copy of its own edge.
constexpr int kBorder = 1;
constexpr int kShelfStep = 8;

bool isSmall(const Image& image) {
    return std::max(image.width, image.height) <= kMaxPackedSide && image.width * image.height <= kMaxPackedArea;
}

bool isOpaque(const Image& image) {
    for (std::size_t alpha = 3; alpha < image.pixels.size(); alpha += 4)
        if (image.pixels[alpha] != 255)
            return false;
    return true;
}

bool isOpaqueAt(const Image& image, int x, int y) {
    return image.pixels[std::size_t{4} * (std::size_t(y) * image.width + x) + 3] == 255;
}

// Grown from the centre one line at a time, on whichever side stays opaque, then shrunk by the texel that filtering
// reads beyond a point. It finds the inside of a panel with round corners, which is what hides most.
Rect opaqueCoreOf(const Image& image) {
    const int width = image.width;
    const int height = image.height;
    if (width < 3 || height < 3 || !isOpaqueAt(image, width / 2, height / 2))
        return {};
    int left = width / 2, right = left + 1, bottom = height / 2, top = bottom + 1;
    const auto column = [&](int x) {
        for (int y = bottom; y < top; ++y)
            if (!isOpaqueAt(image, x, y))
                return false;
        return true;
    };
    const auto row = [&](int y) {
        for (int x = left; x < right; ++x)
            if (!isOpaqueAt(image, x, y))
                return false;
        return true;
    };
    for (bool grew = true; grew;) {
        grew = false;
        if (left > 0 && column(left - 1))
            grew = true, --left;
        if (right < width && column(right))
            grew = true, ++right;
        if (bottom > 0 && row(bottom - 1))
            grew = true, --bottom;
        if (top < height && row(top))
            grew = true, ++top;
    }
    if (right - left <= 2 || top - bottom <= 2)
        return {};
    const auto share = [](int texel, int side) { return static_cast<float>(texel) / static_cast<float>(side); };
    return {share(left + 1, width), share(bottom + 1, height), share(right - left - 2, width),
            share(top - bottom - 2, height)};
}

Image withBorder(const Image& image) {
    static_assert(kBorder == 1);
    Image framed{image.width + 2 * kBorder, image.height + 2 * kBorder};
    std::vector<std::uint8_t>& out = framed.pixels;
    out.reserve(std::size_t{4} * framed.width * framed.height);
    const std::ptrdiff_t stride = std::ptrdiff_t{4} * image.width;
    for (int y = -kBorder; y < image.height + kBorder; ++y) {
        const auto row = image.pixels.begin() + stride * std::clamp(y, 0, image.height - 1);
        out.insert(out.end(), row, row + 4);
        out.insert(out.end(), row, row + stride);
        out.insert(out.end(), row + stride - 4, row + stride);
    }
    return framed;
}

bool hasPowerOfTwoSide(const Image& image) {
    return std::has_single_bit(static_cast<unsigned>(image.width)) ||
           std::has_single_bit(static_cast<unsigned>(image.height));
}

float shareOfPage(int pixels) {
    return static_cast<float>(pixels) / kPageSide;
}

} // namespace

GlTexture::GlTexture(std::weak_ptr<const void> context, int width, int height, const std::uint8_t* pixels)
    : m_pContext(std::move(context)) {
    glGenTextures(1, &m_nName);
    bind();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

GlTexture::~GlTexture() {
    if (isAlive())
        glDeleteTextures(1, &m_nName);
}

std::optional<ShelfPacker::Spot> ShelfPacker::reserve(int width, int height) {
    const int shelfHeight = (height + kShelfStep - 1) / kShelfStep * kShelfStep;
    // A shelf much taller than the image would waste the page.
    const int tallest = shelfHeight + shelfHeight / 3;
    for (Shelf& shelf : m_vecShelves)
        if (shelf.height >= height && shelf.height <= tallest && shelf.used + width <= m_nSide)
            return Spot{std::exchange(shelf.used, shelf.used + width), shelf.y};

    if (m_nUsedHeight + shelfHeight > m_nSide)
        return std::nullopt;
    m_vecShelves.push_back({m_nUsedHeight, shelfHeight, width});
    return Spot{0, std::exchange(m_nUsedHeight, m_nUsedHeight + shelfHeight)};
}

GlTextures::GlTextures() {
    setDecodeOnLoad(true);
}

GlTextures::~GlTextures() {
    setDecodeOnLoad(false);
}

const Placement& GlTextures::white() {
    if (!m_white.sheet) {
        m_white = pack({1, 1, {255, 255, 255, 255}});
        m_white.opaque = true;
        m_white.opaqueCore = {0, 0, 1, 1};
    }
    return m_white;
}

const Placement* GlTextures::place(Texture& texture) {
    Texture::Storage& storage = texture.storage();
    Placement& placement = storage.placement;
    if (placement.sheet && placement.sheet->isAlive())
        return &placement;

    if (!storage.decode()) {
        if (!texture.getPath().empty())
            files::reportMissing(texture.getPath());
        return nullptr;
    }
    const Image& image = storage.image;
    if (storage.isAsset && isSmall(image)) {
        // The first spot of the first page is the white texel's, wherever it is made, so that the rest pack alike.
        white();
        placement = pack(image);
    } else
        placement = placeAlone(image);
    placement.opaque = isOpaque(image);
    placement.opaqueCore = placement.opaque ? Rect{0, 0, 1, 1} : opaqueCoreOf(image);
    if (!storage.file.empty())
        storage.image = {};
    return &placement;
}

Placement GlTextures::pack(const Image& image) {
    const Image framed = withBorder(image);
    const auto [sheet, spot] = reserve(framed.width, framed.height);
    sheet->bind();
    glTexSubImage2D(GL_TEXTURE_2D, 0, spot.x, spot.y, framed.width, framed.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    framed.pixels.data());
    return {sheet,
            {shareOfPage(spot.x + kBorder), shareOfPage(spot.y + kBorder), shareOfPage(image.width),
             shareOfPage(image.height)},
            true};
}

// Mesa's software renderer compiles its shaders anew for a texture with a side that is a power of two, as a label's may
// happen to be in the middle of a volley. A border avoids that stall.
Placement GlTextures::placeAlone(const Image& image) {
    // A large image may already be as large as the driver allows.
    if (!hasPowerOfTwoSide(image) || std::max(image.width, image.height) >= kPageSide)
        return {std::make_shared<GlTexture>(m_pContext, image.width, image.height, image.pixels.data())};

    const Image framed = withBorder(image);
    Placement placement = placeAlone(framed);
    const float texelWidth = placement.area.width / static_cast<float>(framed.width);
    const float texelHeight = placement.area.height / static_cast<float>(framed.height);
    placement.area = {placement.area.x + kBorder * texelWidth, placement.area.y + kBorder * texelHeight,
                      static_cast<float>(image.width) * texelWidth, static_cast<float>(image.height) * texelHeight};
    return placement;
}

std::pair<std::shared_ptr<GlTexture>, ShelfPacker::Spot> GlTextures::reserve(int width, int height) {
    std::erase_if(m_vecPages, [](const Page& page) { return page.sheet.expired(); });
    for (Page& page : m_vecPages)
        if (const auto spot = page.packer.reserve(width, height))
            return {page.sheet.lock(), *spot};

    const auto sheet = std::make_shared<GlTexture>(m_pContext, kPageSide, kPageSide, nullptr);
    m_vecPages.push_back({sheet, ShelfPacker(kPageSide)});
    return {sheet, *m_vecPages.back().packer.reserve(width, height)};
}

} // namespace engine
