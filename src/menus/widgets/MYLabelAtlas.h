#pragma once

#include "engine/Label.h"

// Text from a sheet of equal cells: a character is drawn with the cell at its position in the charset, and one that the
// charset lacks leaves a blank. Anchored at its bottom-left corner.
class MYLabelAtlas : public engine::Label {
public:
    static MYLabelAtlas* create(const std::string& text, const std::string& charMapFile, const std::string& charset,
                                int itemWidth, int itemHeight);

    bool initWithString(const std::string& text, const std::string& charMapFile, const std::string& charset,
                        int itemWidth, int itemHeight);
    bool initWithString(const std::string& text, engine::Texture* charMap, const std::string& charset, int itemWidth,
                        int itemHeight);

    std::string getDescription() const;

protected:
    void onTextChanged() override { updateAtlasValues(); }
    void draw(engine::Renderer& renderer, const engine::Transform& toWorld, engine::Color4 color) override;

private:
    struct Glyph {
        engine::Rect place;
        engine::Rect cell;
    };

    void updateAtlasValues();

    engine::RefPtr<engine::Texture> m_pCharMap;
    std::string m_strCharset;
    engine::Size m_item;
    std::vector<Glyph> m_vecGlyphs;
};
