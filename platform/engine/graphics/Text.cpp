/*
 * Lays out text with Pango and draws it with Cairo into images of premultiplied white. Measuring
 * and drawing both go through shape(), naturalSize() and boxSize(), so a text is drawn in the very
 * box that was measured for it. Both entry points test library() first, since everything below
 * them calls through lib(). The language is the state that callers can change, and it is read anew
 * for each layout.
 */
#include "engine/Text.h"

#include "engine/ImageFile.h"
#include "engine/Log.h"
#include "services/LateLibrary.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <optional>

namespace engine::text {
namespace {

// Pango, Cairo and GLib bring some twenty-five libraries, and the first screen has no text: opened for the first text,
// they keep out of the launch.
constexpr const char* kTextLibrary = "libpangocairo-1.0.so.0";

// clang-format off
#define KORVANE_TEXT_FUNCTIONS(X) \
    X(cairo_create) \
    X(cairo_destroy) \
    X(cairo_font_options_create) \
    X(cairo_font_options_destroy) \
    X(cairo_font_options_set_antialias) \
    X(cairo_font_options_set_hint_metrics) \
    X(cairo_font_options_set_hint_style) \
    X(cairo_image_surface_create) \
    X(cairo_image_surface_get_data) \
    X(cairo_image_surface_get_height) \
    X(cairo_image_surface_get_stride) \
    X(cairo_image_surface_get_width) \
    X(cairo_move_to) \
    X(cairo_scale) \
    X(cairo_surface_destroy) \
    X(cairo_surface_flush) \
    X(g_free) \
    X(g_object_unref) \
    X(g_utf8_make_valid) \
    X(pango_cairo_context_set_font_options) \
    X(pango_cairo_font_map_get_default) \
    X(pango_cairo_show_layout) \
    X(pango_context_set_language) \
    X(pango_context_set_round_glyph_positions) \
    X(pango_font_description_free) \
    X(pango_font_description_new) \
    X(pango_font_description_set_absolute_size) \
    X(pango_font_description_set_family) \
    X(pango_font_description_set_weight) \
    X(pango_font_map_create_context) \
    X(pango_language_from_string) \
    X(pango_layout_get_line_count) \
    X(pango_layout_get_pixel_size) \
    X(pango_layout_get_size) \
    X(pango_layout_new) \
    X(pango_layout_set_alignment) \
    X(pango_layout_set_font_description) \
    X(pango_layout_set_spacing) \
    X(pango_layout_set_text) \
    X(pango_layout_set_width) \
    X(pango_layout_set_wrap) \
    X(pango_units_from_double)
// clang-format on

// The functions of the library, under their own names.
struct Library {
// Each name in the list becomes a pointer with the type that its header declares. The same list
// drives the lookup below, so a function added there is both declared and found.
#define KORVANE_DECLARE(name) decltype(&::name) name = nullptr;
    KORVANE_TEXT_FUNCTIONS(KORVANE_DECLARE)
#undef KORVANE_DECLARE
};

// Null when the library or a function of it is missing.
const Library* library() {
    return lateFunctions<Library>(
        kTextLibrary,
        [](LateLibrary& found, Library& functions) {
            bool isWhole = true;
// The lookup stands before `&& isWhole`, so that one missing function does not stop the search for
// the rest.
#define KORVANE_FIND(name) isWhole = found.find(functions.name, #name) && isWhole;
            KORVANE_TEXT_FUNCTIONS(KORVANE_FIND)
#undef KORVANE_FIND
            return isWhole;
        },
        [](const std::string& why) { log::error("no text can be shown: {}", why); });
}

// Only where library() is not null.
const Library& lib() {
    return *library();
}

// Lets unique_ptr free an object through the loaded library. `Free` is a member of Library rather
// than a function, because the function's address is known only at run time.
template <auto Free>
struct Releaser {
    void operator()(auto* object) const { (lib().*Free)(object); }
};

template <class T, auto Free>
using Owned = std::unique_ptr<T, Releaser<Free>>;
using Layout = Owned<PangoLayout, &Library::g_object_unref>;

std::string g_strLanguage = "en";

// Unhinted, so that a text has the same shape and size at every scale.
Owned<PangoContext, &Library::g_object_unref> createContext() {
    Owned<PangoContext, &Library::g_object_unref> context(
        lib().pango_font_map_create_context(lib().pango_cairo_font_map_get_default()));
    const Owned<cairo_font_options_t, &Library::cairo_font_options_destroy> options(lib().cairo_font_options_create());
    lib().cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
    lib().cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    lib().cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    lib().pango_cairo_context_set_font_options(context.get(), options.get());
    lib().pango_context_set_round_glyph_positions(context.get(), false);
    return context;
}

// Made for the first text, so that launching does not wait for the system's fonts.
PangoContext* context() {
    static const auto shared = createContext();
    // The context is shared by all texts, so the language is set at each use; otherwise a later
    // setLanguage() would have no effect.
    lib().pango_context_set_language(shared.get(), lib().pango_language_from_string(g_strLanguage.c_str()));
    return shared.get();
}

// Liberation Sans has the measures of both Arial and Helvetica.
std::string familiesFor(const std::string& font) {
    // A name such as "Arial-Bold" is dropped in favour of the list alone; its weight is not lost,
    // as setFont() looks for "Bold" in the style's own name. Other fonts go first, with the list
    // as fallback.
    const bool isStandard = font.empty() || font.starts_with("Arial") || font.starts_with("Helvetica");
    return (isStandard ? "" : font + ",") + "Liberation Sans,Noto Sans,Noto Sans Thai,Noto Sans Devanagari,sans-serif";
}

void setFont(PangoLayout* layout, const TextStyle& style) {
    const Owned<PangoFontDescription, &Library::pango_font_description_free> font(lib().pango_font_description_new());
    lib().pango_font_description_set_family(font.get(), familiesFor(style.font).c_str());
    // Absolute sizes are in Pango units, 1024 to the pixel: size 20 becomes 20480. Anything below
    // 1 counts as 1.
    lib().pango_font_description_set_absolute_size(font.get(), std::max(style.size, 1.0f) * PANGO_SCALE);
    if (style.font.find("Bold") != std::string::npos)
        lib().pango_font_description_set_weight(font.get(), PANGO_WEIGHT_BOLD);
    lib().pango_layout_set_font_description(layout, font.get());
}

// Noto's Asian fonts ask for half again their size between lines, which is more than the panels have room for.
void limitLinePitch(PangoLayout* layout, float fontSize) {
    constexpr float kWidestPitch = 1.3f;
    int height = 0;
    lib().pango_layout_get_size(layout, nullptr, &height);
    // Compares the mean line height with the widest allowed. Two lines of size 20 that take 60
    // pixels have a pitch of 30 against 26, so the spacing becomes -4 pixels. A single line has no
    // gap to narrow.
    const int excess =
        height / lib().pango_layout_get_line_count(layout) - lib().pango_units_from_double(fontSize * kWidestPitch);
    if (excess > 0 && lib().pango_layout_get_line_count(layout) > 1)
        lib().pango_layout_set_spacing(layout, -excess);
}

Layout shape(const std::string& text, const TextStyle& style) {
    // Indexed by the style's alignment, so the order here must match that enum.
    constexpr PangoAlignment kAlignments[] = {PANGO_ALIGN_LEFT, PANGO_ALIGN_CENTER, PANGO_ALIGN_RIGHT};

    Layout layout(lib().pango_layout_new(context()));
    setFont(layout.get(), style);
    lib().pango_layout_set_alignment(layout.get(), kAlignments[static_cast<int>(style.align)]);
    // Without a width, lines break only where the text itself breaks them. With one, a word too
    // long for a line is split inside.
    if (style.dimensions.width > 0) {
        lib().pango_layout_set_width(layout.get(), lib().pango_units_from_double(style.dimensions.width));
        lib().pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    }
    // Pango needs valid UTF-8, so bad bytes are replaced first. The length of -1 means up to the
    // first null byte, so text after an embedded one is not shown.
    const Owned<char, &Library::g_free> valid(lib().g_utf8_make_valid(text.c_str(), -1));
    lib().pango_layout_set_text(layout.get(), valid.get(), -1);
    // Comes last, as it measures the lines that the font, width and text produce.
    limitLinePitch(layout.get(), style.size);
    return layout;
}

Size naturalSize(PangoLayout* layout) {
    int width = 0;
    int height = 0;
    lib().pango_layout_get_pixel_size(layout, &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

// Each side is settled separately: a fixed one wins, and zero or less means the natural one.
Size boxSize(Size natural, const TextStyle& style) {
    const Size fixed = style.dimensions;
    return {fixed.width > 0 ? fixed.width : natural.width, fixed.height > 0 ? fixed.height : natural.height};
}

// A text 40 high in a box of 100 starts at 0, 30 or 60. A text taller than its box gets a negative
// margin, so when centred it runs over equally at both ends.
float topMargin(Size natural, Size box, TextVAlign align) {
    constexpr float kShares[] = {0, 0.5f, 1};
    return (box.height - natural.height) * kShares[static_cast<int>(align)];
}

// At least one pixel, so that a tiny box still gives a surface to draw on.
int toPixels(float length, float scale) {
    return static_cast<int>(std::clamp<float>(std::round(length * scale), 1, image::kMaxSide));
}

Image whiteWithCoverage(cairo_surface_t* coverage) {
    // The Cairo context is still alive here, so pending drawing must be flushed before the bytes
    // are read directly.
    lib().cairo_surface_flush(coverage);
    Image image{lib().cairo_image_surface_get_width(coverage), lib().cairo_image_surface_get_height(coverage)};
    image.pixels.resize(std::size_t{4} * image.width * image.height);
    auto out = image.pixels.begin();
    const unsigned char* row = lib().cairo_image_surface_get_data(coverage);
    // Rows may be padded, so the step is the stride, not the width. One coverage byte fills all
    // four channels: 128 becomes 128, 128, 128, 128.
    for (int y = 0; y < image.height; ++y, row += lib().cairo_image_surface_get_stride(coverage))
        for (int x = 0; x < image.width; ++x)
            out = std::fill_n(out, 4, row[x]);
    return image;
}

} // namespace

// Applies to texts shaped from now on; images already made keep their look.
void setLanguage(const std::string& tag) {
    g_strLanguage = tag;
}

Size measure(const std::string& text, const TextStyle& style) {
    // An empty text, or a missing library, still takes up the fixed dimensions of its style.
    return boxSize(text.empty() || !library() ? Size{} : naturalSize(shape(text, style).get()), style);
}

Image rasterise(const std::string& text, const TextStyle& style, float scale) {
    if (text.empty() || !library())
        return {};
    const Layout layout = shape(text, style);
    const Size natural = naturalSize(layout.get());
    const Size box = boxSize(natural, style);
    if (box.width <= 0 || box.height <= 0)
        return {};

    const int width = toPixels(box.width, scale);
    const int height = toPixels(box.height, scale);
    const Owned<cairo_surface_t, &Library::cairo_surface_destroy> surface(
        lib().cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
    const Owned<cairo_t, &Library::cairo_destroy> cairo(lib().cairo_create(surface.get()));
    // The factors come from the rounded pixel sizes, not from `scale`, so that the box fills the
    // image exactly: 33 wide at 1.5 rounds to 50 pixels, a factor of about 1.515. The layout
    // itself stays unscaled, so lines break at the same places at every scale.
    lib().cairo_scale(cairo.get(), width / static_cast<double>(box.width), height / static_cast<double>(box.height));
    // Given in box units, as the scaling is already set. Sideways placement is left to the
    // layout's alignment.
    lib().cairo_move_to(cairo.get(), 0, topMargin(natural, box, style.verticalAlign));
    lib().pango_cairo_show_layout(cairo.get(), layout.get());
    return whiteWithCoverage(surface.get());
}

} // namespace engine::text
