#include "engine/Text.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Of the inked pixels, as shares of the image from its top-left corner.
Vec2 centreOfInk(const Image& image) {
    Vec2 sum;
    float ink = 0;
    for (int pixel = 0; pixel < image.width * image.height; ++pixel) {
        const float alpha = image.pixels[pixel * 4 + 3];
        sum += Vec2(pixel % image.width, pixel / image.width) * alpha;
        ink += alpha;
    }
    return {sum.x / ink / image.width, sum.y / ink / image.height};
}

TEST(Text, ArialHasArialsWidths) {
    // 'M' is 0.833 of the font size wide.
    EXPECT_NEAR(text::measure("MMMMMMMMMM", {.size = 30}).width, 250, 1);
    EXPECT_EQ(text::measure("", {}), Size{});
}

// A character that no font has is drawn as a box around its code, and all such boxes are equally wide.
TEST(Text, EveryScriptOfTheGameHasAFont) {
    const TextStyle style{.size = 60};
    const float boxWidth = text::measure("\u0378", style).width;
    for (const char* letter : {"Ж", "한", "あ", "關", "关", "ก", "क", "ế", "ğ"}) {
        EXPECT_NE(text::measure(letter, style).width, boxWidth) << letter;
        EXPECT_NEAR(centreOfInk(text::rasterise(letter, style, 1)).x, 0.5, 0.2) << letter;
    }
}

TEST(Text, TheLanguagePicksTheFormOfSharedCharacters) {
    text::setLanguage("ja");
    const Image japanese = text::rasterise("直", {.size = 40}, 1);
    text::setLanguage("zh-CN");
    EXPECT_NE(text::rasterise("直", {.size = 40}, 1).pixels, japanese.pixels);
}

TEST(Text, WrapsAndAlignsWithinItsDimensionsAtAnyScale) {
    const Size wrapped = text::measure("one two three", {.size = 30, .dimensions = {80, 0}});
    EXPECT_EQ(wrapped.width, 80);
    EXPECT_NEAR(wrapped.height, 3 * text::measure("one", {.size = 30}).height, 3);

    const Image image = text::rasterise("o", {"Arial", 20, {200, 200}, TextAlign::Right, TextVAlign::Bottom}, 2);
    EXPECT_EQ(image.width, 400);
    EXPECT_GT(centreOfInk(image).x, 0.9);
    EXPECT_GT(centreOfInk(image).y, 0.9);
}

TEST(Text, BrokenAndEndlessTextsStillGiveATexture) {
    EXPECT_FALSE(text::rasterise("a\xff\xc3", {}, 1).pixels.empty());
    EXPECT_LE(text::rasterise(std::string(5000, 'W'), {.size = 40}, 1).width, 4096);
}

} // namespace
