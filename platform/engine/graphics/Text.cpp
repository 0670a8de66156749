#include "engine/Text.h"

#include "engine/ImageFile.h"

#include <pango/pangocairo.h>

#include <algorithm>

namespace engine::text {
namespace {

template <class T, auto Free>
using Owned = std::unique_ptr<T, std::integral_constant<decltype(Free), Free>>;
using Layout = Owned<PangoLayout, g_object_unref>;

std::string g_strLanguage = "en";

// Unhinted, so that a text has the same shape and size at every scale.
Owned<PangoContext, g_object_unref> createContext() {
    Owned<PangoContext, g_object_unref> context(pango_font_map_create_context(pango_cairo_font_map_get_default()));
    const Owned<cairo_font_options_t, cairo_font_options_destroy> options(cairo_font_options_create());
    cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context.get(), options.get());
    pango_context_set_round_glyph_positions(context.get(), false);
    return context;
}

// Made for the first text, so that launching does not wait for the system's fonts.
PangoContext* context() {
    static const auto shared = createContext();
    pango_context_set_language(shared.get(), pango_language_from_string(g_strLanguage.c_str()));
    return shared.get();
}

// Liberation Sans has the measures of both Arial and Helvetica.
std::string familiesFor(const std::string& font) {
    const bool isStandard = font.empty() || font.starts_with("Arial") || font.starts_with("Helvetica");
    return (isStandard ? "" : font + ",") + "Liberation Sans,Noto Sans,Noto Sans Thai,Noto Sans Devanagari,sans-serif";
}

void setFont(PangoLayout* layout, const TextStyle& style) {
    const Owned<PangoFontDescription, pango_font_description_free> font(pango_font_description_new());
    pango_font_description_set_family(font.get(), familiesFor(style.font).c_str());
    pango_font_description_set_absolute_size(font.get(), std::max(style.size, 1.0f) * PANGO_SCALE);
    if (style.font.find("Bold") != std::string::npos)
        pango_font_description_set_weight(font.get(), PANGO_WEIGHT_BOLD);
    pango_layout_set_font_description(layout, font.get());
}

// Noto's Asian fonts ask for half again their size between lines, which is more than the panels have room for.
void limitLinePitch(PangoLayout* layout, float fontSize) {
    constexpr float kWidestPitch = 1.3f;
    int height = 0;
    pango_layout_get_size(layout, nullptr, &height);
    const int excess = height / pango_layout_get_line_count(layout) - pango_units_from_double(fontSize * kWidestPitch);
    if (excess > 0 && pango_layout_get_line_count(layout) > 1)
        pango_layout_set_spacing(layout, -excess);
}

Layout shape(const std::string& text, const TextStyle& style) {
    constexpr PangoAlignment kAlignments[] = {PANGO_ALIGN_LEFT, PANGO_ALIGN_CENTER, PANGO_ALIGN_RIGHT};

    Layout layout(pango_layout_new(context()));
    setFont(layout.get(), style);
    pango_layout_set_alignment(layout.get(), kAlignments[static_cast<int>(style.align)]);
    if (style.dimensions.width > 0) {
        pango_layout_set_width(layout.get(), pango_units_from_double(style.dimensions.width));
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    }
    const Owned<char, g_free> valid(g_utf8_make_valid(text.c_str(), -1));
    pango_layout_set_text(layout.get(), valid.get(), -1);
    limitLinePitch(layout.get(), style.size);
    return layout;
}

Size naturalSize(PangoLayout* layout) {
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

Size boxSize(Size natural, const TextStyle& style) {
    const Size fixed = style.dimensions;
    return {fixed.width > 0 ? fixed.width : natural.width, fixed.height > 0 ? fixed.height : natural.height};
}

float topMargin(Size natural, Size box, TextVAlign align) {
    constexpr float kShares[] = {0, 0.5f, 1};
    return (box.height - natural.height) * kShares[static_cast<int>(align)];
}

int toPixels(float length, float scale) {
    return static_cast<int>(std::clamp<float>(std::round(length * scale), 1, image::kMaxSide));
}

Image whiteWithCoverage(cairo_surface_t* coverage) {
    cairo_surface_flush(coverage);
    Image image{cairo_image_surface_get_width(coverage), cairo_image_surface_get_height(coverage)};
    image.pixels.resize(std::size_t{4} * image.width * image.height);
    auto out = image.pixels.begin();
    const unsigned char* row = cairo_image_surface_get_data(coverage);
    for (int y = 0; y < image.height; ++y, row += cairo_image_surface_get_stride(coverage))
        for (int x = 0; x < image.width; ++x)
            out = std::fill_n(out, 4, row[x]);
    return image;
}

} // namespace

void setLanguage(const std::string& tag) {
    g_strLanguage = tag;
}

Size measure(const std::string& text, const TextStyle& style) {
    return boxSize(text.empty() ? Size{} : naturalSize(shape(text, style).get()), style);
}

Image rasterise(const std::string& text, const TextStyle& style, float scale) {
    if (text.empty())
        return {};
    const Layout layout = shape(text, style);
    const Size natural = naturalSize(layout.get());
    const Size box = boxSize(natural, style);
    if (box.width <= 0 || box.height <= 0)
        return {};

    const int width = toPixels(box.width, scale);
    const int height = toPixels(box.height, scale);
    const Owned<cairo_surface_t, cairo_surface_destroy> surface(
        cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
    const Owned<cairo_t, cairo_destroy> cairo(cairo_create(surface.get()));
    cairo_scale(cairo.get(), width / static_cast<double>(box.width), height / static_cast<double>(box.height));
    cairo_move_to(cairo.get(), 0, topMargin(natural, box, style.verticalAlign));
    pango_cairo_show_layout(cairo.get(), layout.get());
    return whiteWithCoverage(surface.get());
}

} // namespace engine::text
