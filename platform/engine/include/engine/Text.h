#pragma once

#include "engine/Texture.h"

#include <string>

namespace engine {

enum class TextAlign { Left, Centre, Right };
enum class TextVAlign { Top, Centre, Bottom };

struct TextStyle {
    std::string font = "Arial";
    float size = 12; // design pixels
    // A width above 0 wraps the text and fixes the width; a height above 0 fixes the height.
    Size dimensions;
    TextAlign align = TextAlign::Left;
    TextVAlign verticalAlign = TextVAlign::Top;
};

// Shapes UTF-8 text with the system's fonts, falling back to any font that has the glyphs.
namespace text {

// A language tag such as "ja" or "zh-TW": it picks the right forms of characters that languages share.
void setLanguage(const std::string& tag);

// Design pixels; 0 x 0 for an empty text without dimensions.
Size measure(const std::string& text, const TextStyle& style);
// White on transparent, covering the measured size at `scale` real pixels per design pixel.
Image rasterise(const std::string& text, const TextStyle& style, float scale);

} // namespace text
} // namespace engine
