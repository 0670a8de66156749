#pragma once

#include <pugixml.hpp>

#include <string>

namespace content {

// Width in pixels of the text's longest line.
double textWidth(const std::string& text, double size, size_t language);

bool hasEveryGlyph(const std::string& text, size_t language);

struct Lettering {
    std::string outline; // SVG path data.
    double size = 0;     // The font size at which the text fitted its box.
};

// The font size that a <label> asks for.
double wantedSize(pugi::xml_node label);

// Wraps and shrinks a <label> until it fits its box.
Lettering setLabel(pugi::xml_node label);

} // namespace content
