/*
 * Turns one asset element of a sheet into the paths and bytes of its files. makeAsset picks a
 * maker by the element's name; the makers for images, bitmap fonts and particles are here and
 * leave the writing to the caller. A font is drawn glyph by glyph, packed into one atlas image and
 * described by a text file that names that image.
 */
#include "Assets.h"

#include "Expression.h"
#include "Lettering.h"
#include "Picture.h"
#include "Sheet.h"

#include <glib.h>

#include <cmath>

namespace content {
namespace {

Files makeImage(pugi::xml_node image) {
    const std::string path = required(image, "path");
    return {{path, Picture::draw(image).encode(path)}};
}

// Draws through a throwaway part: the font element is copied as its label, so the font's own
// attributes apply to the glyph, which is placed at the middle of the canvas.
Picture drawGlyph(pugi::xml_node font, const std::string& glyph, int width, int height) {
    pugi::xml_document canvas;
    pugi::xml_node root = canvas.append_child("part");
    root.append_attribute("width") = width;
    root.append_attribute("height") = height;
    pugi::xml_node label = root.append_copy(font);
    label.set_name("label");
    label.append_attribute("text") = glyph.c_str();
    for (const auto& [name, value] : {std::pair{"x", width / 2.0}, {"y", height / 2.0}, {"w", 1e3}, {"h", 1e3}})
        label.append_attribute(name) = value;
    if (!label.attribute("color"))
        label.append_attribute("color") = "#FFFFFF";
    return Picture::draw(root);
}

Files makeFont(pugi::xml_node font) {
    const double size = toNumber(required(font, "size"));
    // Room on each side of a glyph. With size 40 and edge 2 it is 7, so a glyph 20 wide gets a
    // canvas of 34; below, an xoffset of -7 and an advance of 34 - 14 = 20 take the room back out.
    const int margin = std::lround(size / 8 + number(font, "edge", 0));
    const int height = std::lround(size * 1.2);
    std::vector<Picture> glyphs;
    std::vector<gunichar> codes;
    // Steps by whole UTF-8 characters, not bytes. Glyphs and codes must grow together, since the
    // atlas places and the codes share one index below.
    for (const char* at = font.attribute("chars").as_string("0123456789+-x/:.,% "); *at; at = g_utf8_next_char(at)) {
        const std::string glyph(at, g_utf8_next_char(at) - at);
        glyphs.push_back(drawGlyph(font, glyph, std::lround(textWidth(glyph, size, 0)) + 2 * margin, height));
        codes.push_back(g_utf8_get_char(at));
    }
    const Atlas atlas = pack(glyphs);
    // The text file names the page without its folder, so the two files must stay side by side.
    const fs::path page = fs::path(required(font, "path")).replace_extension(".png");
    std::string text = fmt::format("info face=\"Quicksand\" size={} padding=0,0,0,0\n"
                                   "common lineHeight={} base={} scaleW={} scaleH={} pages=1\n"
                                   "page id=0 file=\"{}\"\nchars count={}\n",
                                   size, height, std::lround(size * 0.95), atlas.picture.width(),
                                   atlas.picture.height(), page.filename().string(), codes.size());
    for (size_t i = 0; i < codes.size(); ++i) {
        const auto& place = atlas.places[i];
        text += fmt::format("char id={} x={} y={} width={} height={} xoffset={} yoffset=0 xadvance={} page=0\n",
                            codes[i], place.x, place.y, place.width, place.height, -margin,
                            place.width - 2 * margin + number(font, "spacing", 0));
    }
    return {{required(font, "path"), text}, {page.string(), atlas.picture.encode(page)}};
}

std::string plistEntry(const std::string& key, const std::string& value) {
    if (value.starts_with('#')) {
        std::string entries;
        int channel = 0;
        // A colour becomes four numbers: startColor gives startColorRed, startColorGreen,
        // startColorBlue and startColorAlpha. The nested call gets a plain number, so it goes no
        // deeper.
        for (const char* suffix : {"Red", "Green", "Blue", "Alpha"})
            entries += plistEntry(key + suffix, fromNumber(toColor(value)[channel++]));
        return entries;
    }
    if (key == "textureFileName")
        return fmt::format("  <key>{}</key><string>{}</string>\n", key, value);
    return fmt::format("  <key>{}</key><real>{}</real>\n", key, toNumber(value));
}

Files makeParticles(pugi::xml_node particles) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    // The two names left out describe the asset itself; every other attribute becomes an entry.
    for (const auto attribute : particles.attributes())
        if (const std::string key = attribute.name(); key != "path" && key != "source")
            text += plistEntry(key, attribute.value());
    return {{required(particles, "path"), text + "</dict>\n</plist>\n"}};
}

} // namespace

Files makeAsset(pugi::xml_node asset) try {
    // Built once and only read afterwards, as makeAll calls this function from several threads.
    static const std::map<std::string, Files (*)(pugi::xml_node)> makers{{"image", makeImage},
                                                                         {"font", makeFont},
                                                                         {"particles", makeParticles},
                                                                         {"skeleton", makeSkeleton},
                                                                         {"sound", makeSound}};
    return makers.at(asset.name())(asset);
} catch (const Error& error) {
    fail("{}: {}: {}", required(asset, "source"), required(asset, "path"), error.what());
}

} // namespace content
