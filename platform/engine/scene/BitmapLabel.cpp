/*
 * Draws one-line labels from a bitmap font: a text description of glyph rectangles plus one page
 * texture. A font is parsed when first asked for and kept in a cache shared by the labels, which
 * hold plain pointers into it. Measuring and drawing walk the text alike, skipping characters
 * without a glyph, so the content size matches the pen's travel.
 */
#include "engine/Files.h"
#include "engine/Label.h"
#include "engine/Renderer.h"

#include <cstdlib>
#include <map>
#include <sstream>

namespace engine {

struct BitmapFont {
    struct Glyph {
        Rect source;
        Vec2 offset; // of its top-left corner, right of the pen and down from the line's top
        float advance = 0;
    };

    const Glyph* find(char character) const {
        const auto found = glyphs.find(character);
        return found == glyphs.end() ? nullptr : &found->second;
    }

    RefPtr<Texture> page;
    float lineHeight = 0;
    std::map<int, Glyph> glyphs;
};

namespace {

// The value of ` key=value` or ` key="value"` in a line.
std::string field(const std::string& line, const std::string& key) {
    // The space and the '=' make the key match whole: "x" finds " x=10" but not " xoffset=3". A
    // value that ends the line has no closing delimiter, and substr then stops at the line's end.
    const std::size_t found = line.find(' ' + key + '=');
    if (found == std::string::npos)
        return {};
    std::size_t start = found + key.size() + 2;
    const bool quoted = line[start] == '"';
    start += quoted ? 1 : 0;
    return line.substr(start, line.find(quoted ? '"' : ' ', start) - start);
}

// A missing field reads as 0.
int whole(const std::string& line, const std::string& key) {
    return static_cast<int>(std::strtol(field(line, key).c_str(), nullptr, 10));
}

BitmapFont::Glyph readGlyph(const std::string& line) {
    const auto number = [&](const char* key) { return static_cast<float>(whole(line, key)); };
    return {{number("x"), number("y"), number("width"), number("height")},
            {number("xoffset"), number("yoffset")},
            number("xadvance")};
}

BitmapFont readFont(const std::string& path) {
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    BitmapFont font;
    std::istringstream lines(files::read(path).value_or(""));
    for (std::string line; std::getline(lines, line);) {
        // The space after each word matters: "char " leaves out a line that starts with "chars".
        if (line.starts_with("common "))
            font.lineHeight = static_cast<float>(whole(line, "lineHeight"));
        else if (line.starts_with("page "))
            font.page = Texture::load(folder + field(line, "file"));
        else if (line.starts_with("char "))
            font.glyphs[whole(line, "id")] = readGlyph(line);
    }
    if (!font.page) {
        files::reportMissing(path);
        // A null texture means plain colour, so glyphs without a page would be drawn as solid
        // boxes.
        font.glyphs.clear();
    }
    return font;
}

const BitmapFont& cachedFont(const std::string& path) {
    // Never destroyed, and map entries stay put as others are added, so labels may keep their
    // pointers. A font that failed to load is cached too.
    static auto* fonts = new std::map<std::string, BitmapFont>;
    const auto found = fonts->find(path);
    return found != fonts->end() ? found->second : fonts->emplace(path, readFont(path)).first->second;
}

} // namespace

BitmapLabel* BitmapLabel::create(const std::string& text, const std::string& fontPath) {
    auto* label = autoreleased(new BitmapLabel);
    // Set before the text, since onTextChanged measures with the font.
    label->m_pFont = &cachedFont(fontPath);
    label->setAnchorPoint(kAnchorCentre);
    label->setString(text);
    return label;
}

void BitmapLabel::preload(const std::string& fontPath) {
    cachedFont(fontPath);
}

void BitmapLabel::onTextChanged() {
    float width = 0;
    for (const char character : getString()) {
        if (const BitmapFont::Glyph* glyph = m_pFont->find(character))
            width += glyph->advance;
    }
    setContentSize({width, m_pFont->lineHeight});
}

void BitmapLabel::draw(Renderer& renderer, const Transform& toWorld, Color4 color) {
    float pen = 0;
    for (const char character : getString()) {
        const BitmapFont::Glyph* glyph = m_pFont->find(character);
        if (!glyph)
            continue;
        const Rect& source = glyph->source;
        // Turns the downward offset into a bottom edge measured upwards: line height 40, offset 5
        // and glyph height 20 give 15.
        const Rect local{pen + glyph->offset.x, m_pFont->lineHeight - glyph->offset.y - source.height, source.width,
                         source.height};
        renderer.drawRect({m_pFont->page}, toWorld, local, source, color);
        pen += glyph->advance;
    }
}

} // namespace engine
