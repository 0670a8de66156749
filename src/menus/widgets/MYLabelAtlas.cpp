/*
 * Draws a string in characters of one fixed size, cut from a texture where they lie in a grid in
 * the order of the charset. updateAtlasValues turns the text into pairs of a place in the label
 * and a cell in the texture, and draw only goes through those pairs.
 */
#include "menus/widgets/MYLabelAtlas.h"

#include "engine/Renderer.h"

#include <fmt/core.h>

using namespace engine;

MYLabelAtlas* MYLabelAtlas::create(const std::string& text, const std::string& charMapFile, const std::string& charset,
                                   int itemWidth, int itemHeight) {
    auto* label = autoreleased(new MYLabelAtlas);
    return label->initWithString(text, charMapFile, charset, itemWidth, itemHeight) ? label : nullptr;
}

bool MYLabelAtlas::initWithString(const std::string& text, const std::string& charMapFile, const std::string& charset,
                                  int itemWidth, int itemHeight) {
    return initWithString(text, Texture::load(charMapFile), charset, itemWidth, itemHeight);
}

bool MYLabelAtlas::initWithString(const std::string& text, Texture* charMap, const std::string& charset, int itemWidth,
                                  int itemHeight) {
    // updateAtlasValues divides by the width, so a size of zero or less is refused before anything
    // is stored.
    if (itemWidth <= 0 || itemHeight <= 0)
        return false;
    m_pCharMap = charMap;
    m_strCharset = charset;
    m_item = {static_cast<float>(itemWidth), static_cast<float>(itemHeight)};
    setString(text);
    return true;
}

std::string MYLabelAtlas::getDescription() const {
    return fmt::format("<MYLabelAtlas | Tag = {}, Label = '{}'>", getTag(), getString());
}

void MYLabelAtlas::updateAtlasValues() {
    const std::string& text = getString();
    setContentSize({text.size() * m_item.width, m_item.height});
    m_vecGlyphs.clear();

    const auto cellsPerRow = m_pCharMap ? static_cast<std::size_t>(m_pCharMap->getSize().width / m_item.width) : 0;
    // Without a map, or with one narrower than a single character, the label keeps its full size
    // but has no glyphs, and the divisions below are never reached with zero.
    if (cellsPerRow == 0)
        return;
    const auto cellAt = [this](std::size_t column, std::size_t row) {
        return Rect{column * m_item.width, row * m_item.height, m_item.width, m_item.height};
    };
    for (std::size_t k = 0; k < text.size(); ++k) {
        // With 10 cells a row, the character at charset index 12 comes from column 2, row 1. One
        // that is not in the charset leaves a gap, since the place goes by k.
        if (const std::size_t cell = m_strCharset.find(text[k]); cell != std::string::npos)
            m_vecGlyphs.push_back({cellAt(k, 0), cellAt(cell % cellsPerRow, cell / cellsPerRow)});
    }
}

void MYLabelAtlas::draw(Renderer& renderer, const Transform& toWorld, Color4 color) {
    for (const Glyph& glyph : m_vecGlyphs)
        renderer.drawRect({m_pCharMap}, toWorld, glyph.place, glyph.cell, color);
}
