#pragma once

#include "engine/Layer.h"
#include "engine/Texture.h"

// A label of one sprite a character: image i draws the character at position i of the charset.
class MYLabelPerChar : public engine::Node {
public:
    using Textures = engine::RefVector<engine::Texture>;

    // `spacing` follows every glyph. With a `fadeIn` time, new glyphs appear at the end of it.
    static MYLabelPerChar* create(const std::string& text, const std::vector<std::string>& imageFiles,
                                  const std::string& charset, engine::Vec2 anchor, float spacing = 0, float fadeIn = 0);
    static MYLabelPerChar* createTexture(const std::string& text, const Textures& textures, const std::string& charset,
                                         engine::Vec2 anchor, float spacing = 0, float fadeIn = 0);

    bool initWithString(const std::string& text, const std::vector<std::string>& imageFiles, const std::string& charset,
                        engine::Vec2 anchor, float spacing, float fadeIn);
    bool initWithTexture(const std::string& text, const Textures& textures, const std::string& charset,
                         engine::Vec2 anchor, float spacing, float fadeIn);

    void setString(const std::string& text);
    const std::string& getString() const { return m_strText; }
    void setLabelColor(engine::Color3 color);
    void setLabelAnchorPoint(engine::Vec2 anchor);
    // Counts up from start to target, a step every 0.05 seconds.
    void setAniString(int target, int steps, int start);
    // From now on every text fades away over this time; 0 keeps it.
    void setFadeOut(float seconds);

private:
    void updateAtlasValues();
    engine::Size addGlyph(engine::Texture* texture, float x);
    void updateString();

    engine::Layer* m_pGlyphLayer = nullptr;
    int m_nAniTarget = 0;
    int m_nAniSteps = 0;
    int m_nAniCount = 0;
    int m_nAniStart = 0;
    engine::Color3 m_colLabel;
    float m_fFadeIn = 0;
    float m_fFadeOut = 0;
    Textures m_pTextures;
    std::string m_strCharset;
    std::string m_strText;
    std::string m_strShown; // as last laid out
    engine::Vec2 m_vAnchor;
    float m_fSpacing = 0;
};
