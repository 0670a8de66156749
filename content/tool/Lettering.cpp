/*
 * Shapes text with Pango and turns it into outlines that fit a box. setLabel shapes a label once
 * at a fixed size, lets fit find the font size and line breaks, draws the lines into a cairo path
 * and reads that back in the label's coordinates. The layout carries state between these steps:
 * fit leaves its wrapping width set, and setLabel relies on the lines that result. textWidth and
 * hasEveryGlyph use the same shaping without a wrapping width.
 */
#include "Lettering.h"

#include "Sheet.h"

#include <pango/pangocairo.h>

#include <memory>

namespace content {
namespace {

// Text is shaped once at this size, unhinted, and scaled as outlines.
constexpr double kShapingSize = 100;
constexpr double kCapHeight = 0.7;
constexpr double kSmallestSize = 4;
constexpr double kShrinkStep = 0.97;

using Layout = std::unique_ptr<PangoLayout, decltype(&g_object_unref)>;

std::string fontFamilies(std::string_view code) {
    // Chinese, Japanese and Korean share code points whose shapes differ by region, so the
    // language picks the font. Languages not named here get the Japanese one.
    const char* region = code == "ko" ? "KR" : code == "zh-TW" ? "TC" : code == "zh-CN" ? "SC" : "JP";
    return fmt::format("Quicksand,Noto Sans,Noto Sans CJK {},Noto Sans Thai,Noto Sans Devanagari", region);
}

// Thai and Devanagari stack marks above and below their letters.
double lineSpacing(std::string_view code) {
    return code == "th" || code == "hi" ? 1.35 : 1.2;
}

PangoContext* threadContext() {
    // Each thread keeps its own context until it ends; callers borrow it and must not release it.
    thread_local const std::unique_ptr<PangoContext, decltype(&g_object_unref)> context(
        [] {
            PangoContext* made = pango_font_map_create_context(pango_cairo_font_map_get_default());
            cairo_font_options_t* options = cairo_font_options_create();
            // Without hinting, widths grow in proportion to the size, which widthAt depends on.
            cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
            cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
            pango_cairo_context_set_font_options(made, options);
            cairo_font_options_destroy(options);
            return made;
        }(),
        g_object_unref);
    return context.get();
}

// Korean may break between any two syllables, but reads better broken at its spaces only.
std::string keepWordsWhole(const std::string& text) {
    constexpr std::string_view wordJoiner = "\u2060";
    std::string joined;
    for (const char* at = text.c_str(); *at; at = g_utf8_next_char(at)) {
        const bool hangul = g_unichar_get_script(g_utf8_get_char(at)) == G_UNICODE_SCRIPT_HANGUL;
        // The joiner goes before a Hangul character unless it starts the text or follows a space
        // or line break, so breaks remain possible only there. Checking the last byte is enough,
        // as an ASCII byte is never part of a longer UTF-8 character.
        if (hangul && !joined.empty() && joined.back() != ' ' && joined.back() != '\n')
            joined += wordJoiner;
        joined.append(at, g_utf8_next_char(at) - at);
    }
    return joined;
}

Layout shape(const std::string& text, size_t language) {
    // Must come first: the GLib functions in keepWordsWhole assume valid UTF-8.
    if (!g_utf8_validate(text.c_str(), -1, nullptr))
        fail("a text is not valid UTF-8");
    const char* code = kLanguages.at(language).code;
    // The context is shared by all layouts of the thread, so the language is set anew before each
    // one is made.
    pango_context_set_language(threadContext(), pango_language_from_string(code));
    Layout layout(pango_layout_new(threadContext()), g_object_unref);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, fontFamilies(code).c_str());
    pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
    // An absolute size is in device units rather than points, which keeps the screen's resolution
    // out of the widths.
    pango_font_description_set_absolute_size(font, kShapingSize * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), font);
    pango_font_description_free(font);
    pango_layout_set_text(layout.get(), keepWordsWhole(text).c_str(), -1);
    return layout;
}

double widthAt(PangoLayout* layout, double size) {
    int width = 0;
    pango_layout_get_size(layout, &width, nullptr);
    return pango_units_to_double(width) * size / kShapingSize;
}

double fit(PangoLayout* layout, pugi::xml_node label, double spacing) {
    const double width = number(label, "w", 0), height = number(label, "h", 0);
    const int maxLines = label.attribute("lines").as_int(100);
    double size = wantedSize(label);
    for (; size > kSmallestSize; size *= kShrinkStep) {
        // The box is scaled instead of the text: at size 50, a box 200 wide wraps at 400.
        pango_layout_set_width(layout, pango_units_from_double(width * kShapingSize / size));
        const int lines = pango_layout_get_line_count(layout);
        // A single line needs 0.2 less than its spacing. Two lines at size 40 with a spacing of
        // 1.2 need 96.
        const double needed = size * (lines == 1 ? spacing - 0.2 : lines * spacing);
        // The width is checked too, since a word that can't be broken may stick out of the
        // wrapping width. If nothing fits, the loop ends at or just below kSmallestSize and that
        // size is used anyway.
        if (lines <= maxLines && needed <= height && widthAt(layout, size) <= width)
            break;
    }
    return size;
}

std::string pathData(cairo_t* cairo) {
    std::string data;
    cairo_path_t* path = cairo_copy_path(cairo);
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        // The letters follow cairo's numbering of move, line, curve and close. A header's length
        // includes the header, so its points start at 1.
        data += "MLCZ"[path->data[i].header.type];
        for (int point = 1; point < path->data[i].header.length; ++point)
            data += fmt::format("{:.2f} {:.2f} ", path->data[i + point].point.x, path->data[i + point].point.y);
    }
    cairo_path_destroy(path);
    return data;
}

} // namespace

double textWidth(const std::string& text, double size, size_t language) {
    return widthAt(shape(text, language).get(), size);
}

bool hasEveryGlyph(const std::string& text, size_t language) {
    return pango_layout_get_unknown_glyphs_count(shape(text, language).get()) == 0;
}

double wantedSize(pugi::xml_node label) {
    // Without a size, a height of 50 asks for 35, and a height of 100 for 64 rather than 70.
    return number(label, "size", std::min(number(label, "h", 0) * 0.7, 64.0));
}

Lettering setLabel(pugi::xml_node label) {
    const size_t language = label.attribute("lang").as_uint();
    // shape checks the language index with at(), so it must run before the unchecked
    // kLanguages[language] below.
    const Layout layout = shape(required(label, "text"), language);
    const double spacing = lineSpacing(kLanguages[language].code);
    const double size = fit(layout.get(), label, spacing);
    const std::string_view align = label.attribute("align").value();
    const double side = align == "left" ? 0 : align == "right" ? 1 : 0.5;
    const int lines = pango_layout_get_line_count(layout.get());

    // Unbounded, because cairo leaves out glyphs that lie more than ten ems beyond a surface.
    cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
    cairo_t* cairo = cairo_create(surface);
    for (int i = 0; i < lines; ++i) {
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout.get(), i);
        PangoRectangle extents;
        pango_layout_line_get_extents(line, nullptr, &extents);
        // Lines are placed around the origin: three of them are centred at -1, 0 and 1 times the
        // spacing. Half a capital's height moves the baseline down so that capitals, not
        // baselines, are centred.
        cairo_move_to(cairo, -side * pango_units_to_double(extents.width),
                      ((i - (lines - 1) / 2.0) * spacing + kCapHeight / 2) * kShapingSize);
        pango_cairo_layout_line_path(cairo, line);
    }
    // The path is read back through the inverse of this transform.
    cairo_scale(cairo, kShapingSize / size, kShapingSize / size);
    // x and y are the centre of the box: with x 200 and w 100, left-aligned text starts at 150 and
    // right-aligned text ends at 250.
    cairo_translate(cairo, -number(label, "x", 0) - (side - 0.5) * number(label, "w", 0), -number(label, "y", 0));
    Lettering lettering{pathData(cairo), size};
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
    return lettering;
}

} // namespace content
