/*
 * Renders markup into cairo images and encodes, decodes and packs them. Picture::draw has svgOf
 * turn a canvas into a self-contained SVG, with labels as outlines, pictures as embedded data and
 * gradients defined, and lets librsvg paint it. A Picture's pixels are premultiplied:
 * straightPixels undoes that for WebP, cairo does so itself for PNG, and fromWebp asks the decoder
 * for premultiplied output. pack pastes finished pictures into one atlas and reports where each
 * went.
 */
#include "Picture.h"

#include "Expression.h"
#include "Lettering.h"
#include "Sheet.h"

#include <librsvg/rsvg.h>
#include <webp/decode.h>
#include <webp/encode.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace content {
namespace {

constexpr int kMaxSide = 4096;
constexpr int kAtlasGap = 2;
constexpr int kWebpEffort = 1;

void replaceLabel(pugi::xml_node label) {
    // Runs before the element is changed, because it reads the label's attributes.
    const Lettering lettering = setLabel(label);
    // Without an edge, size 42 gives 3, and sizes below 21 give 1.5.
    const double edge = number(label, "edge", std::max(1.5, lettering.size / 14));
    std::string paths;
    // The outline goes under the fill. A stroke is centred on its path, so it is drawn at twice
    // the edge and the fill covers the inner half.
    if (isTrue(label.attribute("outline").value()))
        paths = fmt::format("<path d='{}' fill='none' stroke='{}' stroke-width='{}'/>", lettering.outline,
                            required(label, "outline"), 2 * edge);
    paths += fmt::format("<path d='{}' fill='{}' stroke='none'/>", lettering.outline, required(label, "color"));
    // The element becomes a group in place, keeping its position among its siblings and its
    // remaining attributes.
    label.set_name("g");
    label.remove_attribute("color");
    label.remove_attribute("lang");
    label.append_buffer(paths.data(), paths.size());
}

// librsvg follows no links out of a document that it is handed in memory.
void embedPicture(pugi::xml_node picture) {
    const std::string bytes = readFile(required(picture, "file"));
    gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
    picture.set_name("image");
    picture.append_attribute("href") = fmt::format("data:image/png;base64,{}", encoded).c_str();
    // The attribute holds its own copy by now; GLib's buffer has to be released by the caller.
    g_free(encoded);
}

std::string svgOf(pugi::xml_node canvas, int width, int height) {
    // Works on a copy, so the canvas keeps its labels and pictures and can be drawn again.
    pugi::xml_document drawing;
    for (const pugi::xml_node child : canvas.children())
        drawing.append_copy(child);
    // The matches are collected before the loop starts, so renaming elements doesn't disturb it.
    for (const pugi::xpath_node& label : drawing.select_nodes("//label"))
        replaceLabel(label.node());
    for (const pugi::xpath_node& picture : drawing.select_nodes("//picture"))
        embedPicture(picture.node());
    // Written out only after the replacements, so that gradients used by labels are found in the
    // text as well.
    const std::string body = markup(drawing);
    return fmt::format("<svg xmlns='http://www.w3.org/2000/svg' width='{}' height='{}' stroke-linecap='round' "
                       "stroke-linejoin='round'><defs>{}</defs>{}</svg>",
                       width, height, gradientsUsedBy(body), body);
}

void render(const std::string& svg, const Picture& picture) {
    GError* error = nullptr;
    if (RsvgHandle* handle =
            rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error)) {
        // The document is fitted to this viewport, which covers the whole picture.
        const RsvgRectangle viewport{0, 0, static_cast<double>(picture.width()), static_cast<double>(picture.height())};
        rsvg_handle_render_document(handle, picture.cairo(), &viewport, &error);
        g_object_unref(handle);
    }
    // Reached by failures of both loading and rendering. The message is copied before the error
    // that owns it is freed.
    if (error) {
        const std::string message = error->message;
        g_error_free(error);
        throw Error(message);
    }
}

std::vector<uint32_t> straightPixels(const Picture& picture) {
    const auto* data = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(picture.surface()));
    // Rows of 32-bit pixels have no padding in cairo, so the surface can be copied as one block.
    std::vector<uint32_t> pixels(data, data + picture.width() * picture.height());
    for (uint32_t& pixel : pixels) {
        const uint32_t alpha = pixel >> 24;
        if (alpha == 0 || alpha == 255)
            continue;
        const auto channel = [&](int shift) {
            // Divides by alpha with rounding: 64 at alpha 128 becomes (16320 + 64) / 128 = 128.
            // The limit keeps a channel from spilling into its neighbour.
            return std::min(255u, ((pixel >> shift & 255) * 255 + alpha / 2) / alpha) << shift;
        };
        pixel = alpha << 24 | channel(16) | channel(8) | channel(0);
    }
    return pixels;
}

std::string encodeWebp(const Picture& source) {
    std::vector<uint32_t> pixels = straightPixels(source);
    std::string bytes;
    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigInit(&config) || !WebPConfigLosslessPreset(&config, kWebpEffort) || !WebPPictureInit(&picture))
        fail("libwebp has another version than its headers");
    // Makes libwebp read the 32-bit pixels directly instead of YUV planes. They still belong to
    // the vector, which must outlive the encoding; WebPPictureFree doesn't release them.
    picture.use_argb = 1;
    picture.width = picture.argb_stride = source.width();
    picture.height = source.height();
    picture.argb = pixels.data();
    picture.custom_ptr = &bytes;
    // Called with successive pieces of the file; returning 1 lets the encoder go on.
    picture.writer = [](const uint8_t* data, size_t size, const WebPPicture* self) {
        static_cast<std::string*>(self->custom_ptr)->append(data, data + size);
        return 1;
    };
    const bool encoded = WebPEncode(&config, &picture);
    // Comes before the check, so that libwebp's memory is released on failure too.
    WebPPictureFree(&picture);
    if (!encoded)
        fail("cannot encode the image");
    return bytes;
}

std::string encodePng(const Picture& source) {
    const bool opaque = std::ranges::all_of(straightPixels(source), [](uint32_t pixel) { return pixel >> 24 == 255; });
    // The view shares the source's pixels and copies nothing. As RGB24 the alpha byte is ignored,
    // and the PNG is written without an alpha channel.
    cairo_surface_t* view = cairo_image_surface_create_for_data(cairo_image_surface_get_data(source.surface()),
                                                                opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32,
                                                                source.width(), source.height(), 4 * source.width());
    std::string bytes;
    const auto append = [](void* target, const unsigned char* data, unsigned size) {
        static_cast<std::string*>(target)->append(data, data + size);
        return CAIRO_STATUS_SUCCESS;
    };
    const cairo_status_t status = cairo_surface_write_to_png_stream(view, append, &bytes);
    cairo_surface_destroy(view);
    if (status != CAIRO_STATUS_SUCCESS)
        fail("cannot encode the image");
    return bytes;
}

} // namespace

Picture::Picture(int width, int height) : m_cairo(nullptr, cairo_destroy) {
    if (std::min(width, height) < 1 || std::max(width, height) > kMaxSide)
        fail("a size of {}x{} is not between 1 and {}", width, height, kMaxSide);
    cairo_surface_t* pixels = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    m_cairo.reset(cairo_create(pixels));
    // The context holds its own reference to the surface, which therefore lives exactly as long as
    // m_cairo needs it.
    cairo_surface_destroy(pixels);
}

Picture Picture::draw(pugi::xml_node canvas) {
    // A missing width or height counts as 0, which the constructor refuses.
    Picture picture(std::lround(number(canvas, "width", 0)), std::lround(number(canvas, "height", 0)));
    render(svgOf(canvas, picture.width(), picture.height()), picture);
    return picture;
}

Picture Picture::fromWebp(std::string_view bytes) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config) || WebPGetFeatures(data, bytes.size(), &config.input) != VP8_STATUS_OK)
        fail("not a WebP image");
    Picture picture(config.input.width, config.input.height);
    // The capital A stands for premultiplied alpha. On little-endian machines this byte order is
    // cairo's ARGB32, so the decoder can write straight into the surface.
    config.output.colorspace = MODE_bgrA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA = {cairo_image_surface_get_data(picture.surface()), 4 * picture.width(),
                            size_t{4} * picture.width() * picture.height()};
    if (WebPDecode(data, bytes.size(), &config) != VP8_STATUS_OK)
        fail("damaged WebP image");
    // Cairo has to be told that its pixels were changed without it.
    cairo_surface_mark_dirty(picture.surface());
    return picture;
}

void Picture::paste(const Picture& other, double x, double y, double scale) {
    cairo_save(cairo());
    // Moving before scaling keeps x and y in this picture's pixels. The source is set last because
    // cairo fixes its position by the transform in force at that moment.
    cairo_translate(cairo(), x, y);
    cairo_scale(cairo(), scale, scale);
    cairo_set_source_surface(cairo(), other.surface(), 0, 0);
    cairo_paint(cairo());
    cairo_restore(cairo());
}

std::string Picture::encode(const fs::path& path) const {
    // Finishes pending drawing before the encoders read the pixels directly.
    cairo_surface_flush(surface());
    if (path.extension() != ".png" && path.extension() != ".webp")
        fail("an image's path ends in .webp or .png");
    return path.extension() == ".png" ? encodePng(*this) : encodeWebp(*this);
}

// Shelves of pictures, tallest first, in a roughly square image.
Atlas pack(const std::vector<Picture>& pictures) {
    int area = 0, width = 1;
    for (const Picture& picture : pictures) {
        area += (picture.width() + kAtlasGap) * (picture.height() + kAtlasGap);
        // Wide enough for the widest picture with a gap on both sides, so any picture fits on an
        // empty shelf.
        width = std::max(width, picture.width() + 2 * kAtlasGap);
    }
    // Four pictures of 98x98 count as 100x100 each: the root of 40000 is 200, which makes the
    // width 240. Two fit on a shelf, and the atlas becomes 240x202.
    width = std::max(width, static_cast<int>(std::sqrt(area) * 1.2));
    std::vector<size_t> order(pictures.size());
    std::iota(order.begin(), order.end(), 0);
    // Being stable, the sort keeps pictures of equal height in the given order, so the same input
    // gives the same atlas.
    std::ranges::stable_sort(order, std::greater(), [&](size_t i) { return pictures[i].height(); });

    std::vector<cairo_rectangle_int_t> places(pictures.size());
    int x = kAtlasGap, y = kAtlasGap, bottom = kAtlasGap;
    for (const size_t i : order) {
        if (x + pictures[i].width() + kAtlasGap > width) {
            x = kAtlasGap;
            // bottom already includes the gap below the tallest picture so far.
            y = bottom;
        }
        places[i] = {x, y, pictures[i].width(), pictures[i].height()};
        x += pictures[i].width() + kAtlasGap;
        bottom = std::max(bottom, y + pictures[i].height() + kAtlasGap);
    }
    // An atlas that outgrows kMaxSide fails in Picture's constructor. No pictures at all give an
    // empty image of 1x2.
    Atlas atlas{Picture(width, bottom), places};
    for (const size_t i : order)
        atlas.picture.paste(pictures[i], places[i].x, places[i].y);
    return atlas;
}

} // namespace content
