#include "desktop/Settings.h"
#include "engine/Text.h"
#include "livegame/FileManager.h"
#include "livegame/TextManager.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

using namespace LiveGame;
using testing::ElementsAre;
using testing::IsEmpty;

TEST(LiveFiles, AMapJoinsKindsAndDurabilities) {
    const MapData map = FileManager::ParseMap(
        R"({"ballCount": 30, "hardBlockIndex": 2, "blockKindList": [1, 0, 303, 4], "blockHpList": [5, 0, 1]})");
    EXPECT_EQ(map.m_nBallCount, 30);
    EXPECT_EQ(map.m_nHardBlockIndex, 2);
    EXPECT_THAT(map.m_vecValue, ElementsAre(10005, 0, 3030001, 40000));
}

TEST(LiveFiles, WildMapValuesAreTamed) {
    const MapData map = FileManager::ParseMap(R"({"ballCount": "many", "hardBlockIndex": 1.5,
        "blockKindList": [123, -1, 502, 2147483647, "1", 1,     1,  1],
        "blockHpList":   [5,   5,  5,   5,          5,   10000, -3, null, 7, 7]})");
    EXPECT_EQ(map.m_nBallCount, 0);
    EXPECT_EQ(map.m_nHardBlockIndex, 0);
    EXPECT_THAT(map.m_vecValue, ElementsAre(0, 0, 0, 0, 0, 19999, 10000, 10000));
}

TEST(LiveFiles, WhatIsNoObjectReadsAsEmpty) {
    for (const std::string& json :
         {std::string(), std::string("[1]"), std::string(R"({"en":["cut)"), std::string(1000000, '['),
          std::string(R"({"blockKindList":1,"blockHardList":{},"en":"x"})")}) {
        EXPECT_THAT(FileManager::ParseMap(json).m_vecValue, IsEmpty());
        EXPECT_THAT(FileManager::ParseObstacles(json), IsEmpty());
        EXPECT_THAT(FileManager::ParseText(json, "en"), IsEmpty());
    }
}

TEST(LiveFiles, OnlyWholeObstaclesOnTheGridAreKept) {
    const auto layouts = FileManager::ParseObstacles(
        R"({"blockHardList": [7, [[6,4,400], [16,0,400], [3,11,400], [-1,2,400], [3,3], [3,"3",400], [3,3,499], 5]]})");
    ASSERT_EQ(layouts.size(), 2u);
    EXPECT_THAT(layouts[0], IsEmpty());
    ASSERT_EQ(layouts[1].size(), 1u);
    EXPECT_EQ(layouts[1][0].cell, (Cell{4, 6}));
}

TEST(LiveFiles, TextsKeepTheirPlacesAndAnAbsentOneIsEmpty) {
    EXPECT_THAT(FileManager::ParseText(R"({"zh-CN": ["x"], "zh-TW": ["a", 1, "c"]})", "zh-TW"),
                ElementsAre("a", "", "c"));
    EXPECT_EQ(TextManager().GetText(GlobalTextList::TutorialTip12), "");
}

// The tips wrap by themselves, and a last word alone on its line reads as a mistake. A line drops out when the last
// word is taken away exactly when that word had the line to itself.
TEST(LiveFiles, NoTipLeavesItsLastWordAlone) {
    constexpr int kFirstTip = static_cast<int>(GlobalTextList::TutorialTip1);
    constexpr int kLastTip = static_cast<int>(GlobalTextList::TutorialTip12);
    // The languages that put blanks between words; the others break between letters.
    constexpr const char* kLanguages[] = {"en", "ko", "es", "ru", "pt", "de", "fr", "it", "id", "vi", "hi", "tr"};
    const std::string json = support::readFile(desktop::defaultAssetFolder() + "/LiveRes/GameData/text.json");
    for (const char* language : kLanguages) {
        engine::text::setLanguage(language);
        const std::vector<std::string> texts = FileManager::ParseText(json, language);
        ASSERT_GT(texts.size(), static_cast<size_t>(kLastTip)) << language;
        for (int tip = kFirstTip; tip <= kLastTip; ++tip) {
            const std::string& text = texts[tip];
            const size_t lastBlank = text.find_last_of(" \n");
            if (lastBlank == text.npos || text[lastBlank] == '\n')
                continue;
            const engine::TextStyle style{.size = 28, .dimensions = {tip == kFirstTip ? 600.0f : 500.0f, 0}};
            // Marks above and below the letters move the height by a pixel or two; a line moves it by a whole size.
            const float dropped = engine::text::measure(text, style).height -
                                  engine::text::measure(text.substr(0, lastBlank), style).height;
            EXPECT_LT(dropped, style.size / 2) << language << ": " << text;
        }
    }
}
