/*
 * Lays a string out as a row of sprites on one child layer and rebuilds the whole row when the
 * text or colour changes. Both inits end in initWithTexture, which has to create that layer before
 * it calls setString, because updateAtlasValues clears and fills it. m_strShown remembers the text
 * last laid out, so that setting the same text again costs nothing. The count animation is a
 * scheduled step that feeds new numbers to setString.
 */
#include "menus/widgets/MYLabelPerChar.h"

#include "ui/Ui.h"

#include <algorithm>

using namespace engine;

namespace {

constexpr float kUnknownCharacterGap = 5;
constexpr float kFadeInSeconds = 0.2f;
constexpr float kCountStepSeconds = 0.05f;

} // namespace

MYLabelPerChar* MYLabelPerChar::create(const std::string& text, const std::vector<std::string>& imageFiles,
                                       const std::string& charset, Vec2 anchor, float spacing, float fadeIn) {
    return createWith(&MYLabelPerChar::initWithString, text, imageFiles, charset, anchor, spacing, fadeIn);
}

MYLabelPerChar* MYLabelPerChar::createTexture(const std::string& text, const Textures& textures,
                                              const std::string& charset, Vec2 anchor, float spacing, float fadeIn) {
    return createWith(&MYLabelPerChar::initWithTexture, text, textures, charset, anchor, spacing, fadeIn);
}

bool MYLabelPerChar::initWithString(const std::string& text, const std::vector<std::string>& imageFiles,
                                    const std::string& charset, Vec2 anchor, float spacing, float fadeIn) {
    Textures textures;
    for (const std::string& file : imageFiles)
        textures.push_back(Texture::load(file));
    return initWithTexture(text, textures, charset, anchor, spacing, fadeIn);
}

bool MYLabelPerChar::initWithTexture(const std::string& text, const Textures& textures, const std::string& charset,
                                     Vec2 anchor, float spacing, float fadeIn) {
    m_pGlyphLayer = addChild(Layer::create());
    m_pGlyphLayer->setContentSize({});
    m_pTextures = textures;
    m_strCharset = charset;
    m_vAnchor = anchor;
    m_fSpacing = spacing;
    m_fFadeIn = fadeIn;
    setString(text);
    return true;
}

void MYLabelPerChar::setString(const std::string& text) {
    m_strText = text;
    updateAtlasValues();
}

void MYLabelPerChar::setLabelColor(Color3 color) {
    m_colLabel = color;
    // The text itself has not changed, so without this updateAtlasValues would return early and
    // keep the sprites in the old colour.
    m_strShown.clear();
    updateAtlasValues();
}

// Shifts the layer back by the anchor's share of its size: a row 100 wide with anchor x 0.5 goes
// to x -50. It reads the content size, so each new layout has to set that first and then call
// this.
void MYLabelPerChar::setLabelAnchorPoint(Vec2 anchor) {
    m_vAnchor = anchor;
    m_pGlyphLayer->setPosition(-ui::at(m_pGlyphLayer, anchor.x, anchor.y));
}

void MYLabelPerChar::setFadeOut(float seconds) {
    m_fFadeOut = seconds;
    updateAtlasValues();
}

void MYLabelPerChar::setAniString(int target, int steps, int start) {
    m_nAniTarget = target;
    // Zero or negative steps would break the division in updateString; with 1 the first tick lands
    // on the target.
    m_nAniSteps = std::max(steps, 1);
    m_nAniStart = start;
    m_nAniCount = 0;
    setString(std::to_string(start));
    unschedule(&MYLabelPerChar::updateString);
    schedule(&MYLabelPerChar::updateString, kCountStepSeconds);
}

// Each value is worked out from the start and not from the last one shown, so the truncation does
// not add up: 0 to 10 in 4 steps shows 2, 5, 7 and 10. The doubles keep the distance between two
// far ints from overflowing. A target at or below the start is shown at the first tick, which also
// ends the count.
void MYLabelPerChar::updateString() {
    const double distance = static_cast<double>(m_nAniTarget) - m_nAniStart;
    const double value = m_nAniStart + std::trunc(distance * ++m_nAniCount / m_nAniSteps);
    if (value < m_nAniTarget) {
        setString(std::to_string(static_cast<int>(value)));
        return;
    }
    setString(std::to_string(m_nAniTarget));
    unschedule(&MYLabelPerChar::updateString);
}

void MYLabelPerChar::updateAtlasValues() {
    // While a fade-out is set, even an unchanged text is laid out again, since its old sprites
    // fade away and only new ones can show it.
    if (m_strText == m_strShown && m_fFadeOut == 0)
        return;
    m_strShown = m_strText;
    m_pGlyphLayer->removeAllChildren();

    Size size;
    for (const char character : m_strText) {
        const std::size_t index = m_strCharset.find(character);
        // The fixed gap gets no spacing. With glyphs 20 wide, a spacing of 2 and no blank in the
        // charset, "1 2" measures 22 + 5 + 22 = 49. A character that is in the charset but has no
        // image takes no room.
        if (index == std::string::npos) {
            size.width += kUnknownCharacterGap;
        } else if (index < m_pTextures.size()) {
            const Size glyph = addGlyph(m_pTextures[index], size.width);
            size = {size.width + glyph.width + m_fSpacing, glyph.height};
        }
    }
    m_pGlyphLayer->setContentSize(size);
    setLabelAnchorPoint(m_vAnchor);
}

Size MYLabelPerChar::addGlyph(Texture* texture, float x) {
    Sprite* glyph = ui::add(m_pGlyphLayer, ui::anchored(Sprite::createWithTexture(texture), kAnchorBottomLeft), {x, 0});
    glyph->setColor(m_colLabel);
    if (m_fFadeIn != 0) {
        glyph->setOpacity(0);
        // The wait makes the fade finish at m_fFadeIn: for 1 second it is 0.8 and then 0.2 of
        // fading. Times below 0.2 do not wait and still fade for 0.2.
        const float wait = std::max(m_fFadeIn - kFadeInSeconds, 0.0f);
        glyph->runAction(act::sequence(act::delay(wait), act::fadeIn(kFadeInSeconds)));
    }
    if (m_fFadeOut != 0)
        glyph->runAction(act::fadeOut(m_fFadeOut));
    return glyph->getContentSize();
}
