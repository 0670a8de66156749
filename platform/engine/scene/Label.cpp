/*
 * Draws strings in two ways: TextLabel rasterises text into a texture of its own, AtlasLabel picks
 * characters from a grid of equal cells in an image. Both are told of a new string through
 * onTextChanged. TextLabel only marks its results stale there and measures or rasterises when
 * asked for its size or drawn, so several changes in a row cost one rebuild.
 */
#include "engine/Label.h"

#include "engine/Renderer.h"

namespace engine {

void Label::setString(const std::string& text) {
    if (text == m_strText)
        return;
    m_strText = text;
    onTextChanged();
}

TextLabel* TextLabel::create(const std::string& text, const std::string& font, float size) {
    return create(text, TextStyle{font, size});
}

TextLabel* TextLabel::create(const std::string& text, TextStyle style) {
    auto* label = autoreleased(new TextLabel);
    label->m_style = std::move(style);
    label->setAnchorPoint(kAnchorCentre);
    label->setString(text);
    return label;
}

void TextLabel::setFontSize(float size) {
    m_style.size = size;
    onTextChanged();
}

void TextLabel::setDimensions(Size dimensions) {
    m_style.dimensions = dimensions;
    onTextChanged();
}

void TextLabel::setAlignment(TextAlign align, TextVAlign verticalAlign) {
    m_style.align = align;
    m_style.verticalAlign = verticalAlign;
    onTextChanged();
}

void TextLabel::onTextChanged() {
    m_bMeasured = false;
    m_pTexture = nullptr;
}

Size TextLabel::getContentSize() const {
    // Marks the size as measured and tests the old mark in one step.
    if (!std::exchange(m_bMeasured, true))
        m_measured = text::measure(getString(), m_style);
    return m_measured;
}

void TextLabel::draw(Renderer& renderer, const Transform& toWorld, Color4 color) {
    if (getString().empty())
        return;
    const float scale = renderer.pixelScale();
    // Letters are rasterised for the current pixel scale, so a change of scale needs a new
    // texture.
    if (!m_pTexture || scale != m_fTextureScale) {
        m_pTexture = Texture::create(text::rasterise(getString(), m_style, scale));
        m_fTextureScale = scale;
    }
    if (!m_pTexture)
        return;

    // On whole pixels the letters stay sharp.
    Transform snapped = toWorld;
    // At a scale of 2, an x of 10.3 is pixel 20.6, which rounds to 21 and gives 10.5.
    snapped.tx = std::round(toWorld.tx * scale) / scale;
    snapped.ty = std::round(toWorld.ty * scale) / scale;
    const Size pixels = m_pTexture->getSize();
    // The texture is in pixels and the node in units: 200 pixels at a scale of 2 cover 100 units.
    renderer.drawRect({m_pTexture}, snapped, {0, 0, pixels.width / scale, pixels.height / scale},
                      {0, 0, pixels.width, pixels.height}, color);
}

AtlasLabel* AtlasLabel::create(const std::string& text, const std::string& path, int cellWidth, int cellHeight,
                               char firstCharacter) {
    auto* label = autoreleased(new AtlasLabel);
    label->m_pTexture = Texture::load(path);
    label->m_cell = {static_cast<float>(cellWidth), static_cast<float>(cellHeight)};
    label->m_cFirst = firstCharacter;
    // Set last, as the width is worked out from the cell size.
    label->setString(text);
    return label;
}

void AtlasLabel::onTextChanged() {
    setContentSize({m_cell.width * static_cast<float>(getString().size()), m_cell.height});
}

void AtlasLabel::draw(Renderer& renderer, const Transform& toWorld, Color4 color) {
    if (!m_pTexture || m_cell.width <= 0 || m_cell.height <= 0)
        return;
    const int columns = static_cast<int>(m_pTexture->getSize().width / m_cell.width);
    const int rows = static_cast<int>(m_pTexture->getSize().height / m_cell.height);
    Rect local{0, 0, m_cell.width, m_cell.height};
    for (const char character : getString()) {
        // With '0' first and 4 columns, '7' is cell 7, in row 1 and column 3. An image smaller
        // than one cell has no columns or no rows, so the test fails before anything is divided by
        // them.
        if (const int cell = character - m_cFirst; cell >= 0 && cell < columns * rows) {
            const int row = cell / columns;
            const Vec2 corner = m_cell.at(static_cast<float>(cell % columns), static_cast<float>(row));
            renderer.drawRect({m_pTexture}, toWorld, local, {corner.x, corner.y, m_cell.width, m_cell.height}, color);
        }
        // A character without a cell still takes up its width, which keeps the text as wide as
        // onTextChanged reckoned.
        local.x += m_cell.width;
    }
}

} // namespace engine
