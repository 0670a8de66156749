#include "livegame/FileManager.h"
#include "livegame/TextManager.h"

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
