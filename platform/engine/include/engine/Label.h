#pragma once

#include "engine/Node.h"
#include "engine/Text.h"

namespace engine {

// A node that shows a text, in the node's colour. Its content size follows the text.
class Label : public Node {
public:
    void setString(const std::string& text);
    const std::string& getString() const { return m_strText; }

protected:
    virtual void onTextChanged() = 0;

private:
    std::string m_strText;
};

// Text in a system font, anchored at its centre.
class TextLabel : public Label {
public:
    static TextLabel* create(const std::string& text, const std::string& font, float size);
    static TextLabel* create(const std::string& text, TextStyle style);

    const TextStyle& getStyle() const { return m_style; }
    void setFontSize(float size);
    void setDimensions(Size dimensions);
    void setAlignment(TextAlign align, TextVAlign verticalAlign = TextVAlign::Top);

    Size getContentSize() const override;

protected:
    void onTextChanged() override;
    void draw(Renderer& renderer, const Transform& toWorld, Color4 color) override;

private:
    TextStyle m_style;
    // Shaping is costly, so both are made only when asked for.
    mutable Size m_measured;
    mutable bool m_bMeasured = false;
    RefPtr<Texture> m_pTexture;
    float m_fTextureScale = 0;
};

// Text from a sheet of equal cells that holds consecutive characters; anchored at its bottom-left corner.
class AtlasLabel : public Label {
public:
    static AtlasLabel* create(const std::string& text, const std::string& path, int cellWidth, int cellHeight,
                              char firstCharacter);

protected:
    void onTextChanged() override;
    void draw(Renderer& renderer, const Transform& toWorld, Color4 color) override;

private:
    RefPtr<Texture> m_pTexture;
    Size m_cell;
    char m_cFirst = '0';
};

struct BitmapFont;

// One line of ASCII text in a ".fnt" bitmap font, anchored at its centre.
class BitmapLabel : public Label {
public:
    static BitmapLabel* create(const std::string& text, const std::string& fontPath);
    // Reads the font now, so that the first label need not.
    static void preload(const std::string& fontPath);

protected:
    void onTextChanged() override;
    void draw(Renderer& renderer, const Transform& toWorld, Color4 color) override;

private:
    const BitmapFont* m_pFont = nullptr;
};

} // namespace engine
