/*
 * Pins down how the parsers read numbers, map layers, rule tables and stage records, and how save
 * names and player ids are built. The parser and name cases feed literal strings to free functions
 * and compare the whole result, with no game running. The player id case freezes the engine clock
 * first and hands it back to the system at the end, so tests that run later see real time.
 */
#include "core/Parsing.h"

#include "core/PlayerId.h"
#include "core/SaveFiles.h"
#include "engine/Clock.h"

#include <gmock/gmock.h>

#include <climits>

using namespace testing;
using Cells = std::vector<loadMapDataStack>;

TEST(Parsing, NumbersReadTheirLeadingDigitsAndSaturate) {
    // Leading white space and one sign are accepted, then digits are read until something else
    // follows. A second sign or a leading letter gives 0, and a number too big for int stops at
    // INT_MAX or INT_MIN instead of wrapping.
    const std::pair<const char*, int> cases[] = {
        {"", 0},   {"x1", 0},  {" \r\n42abc", 42},       {"-7,", -7},
        {"+7", 7}, {"+-7", 0}, {"99999999999", INT_MAX}, {"-99999999999999999999999", INT_MIN}};
    for (const auto& [text, number] : cases)
        EXPECT_EQ(parse::toInt(text), number) << text;
}

TEST(Parsing, MapsReadTheSameWithEitherLineEnding) {
    for (const std::string end : {"\n", "\r\n"}) {
        const std::string map = "[layer]" + end + "type=Tile Layer 1" + end + "data=" + end + "1,0," + end + "21,7" +
                                end + end + "[layer]" + end + "type=Tile Layer 2" + end + "data=" + end + "1500,0," +
                                end + "0,33" + end;
        // Cells pair the two layers by position. The first layer reads 1, 0, 21, 7 across its rows
        // and the second 1500, 0, 0, 33, so the third cell is {21, 0}.
        EXPECT_EQ(parse::mapCells(map), (Cells{{1, 1500}, {0, 0}, {21, 0}, {7, 33}}));
    }
}

TEST(Parsing, AMapNeedsBothLayers) {
    for (const char* map :
         {"", "Tile Layer 1\ndata=\n1,2", "Tile Layer 2\ndata=\n1,2", "Tile Layer 1\ndata=\n1 Tile Layer 2"})
        EXPECT_EQ(parse::mapCells(map), std::nullopt) << map;
}

TEST(Parsing, ARuleKeyDoesNotMatchALongerNumber) {
    // The longer key stands first on purpose: a search for the bare text s12 would stop at s120
    // and return 9, 90. Key 1 is a prefix of all three keys and must find nothing.
    const char* table = "s120=9,90,\ns12=5,50,\ns13=6,60";
    EXPECT_THAT(parse::ruleLine(table, 12), Optional(FieldsAre(5, 50)));
    EXPECT_THAT(parse::ruleLine(table, 13), Optional(FieldsAre(6, 60)));
    EXPECT_FALSE(parse::ruleLine(table, 1));
}

TEST(Parsing, HugeNumbersOfMapsAndRulesAreCut) {
    EXPECT_EQ(parse::mapCells("Tile Layer 1\ndata=\n2,2 Tile Layer 2\ndata=\n2147483647,-2147483648"),
              (std::vector<loadMapDataStack>{{2, parse::kMaxDurability}, {2, -parse::kMaxDurability}}));
    EXPECT_THAT(parse::ruleLine("s1=2147483647,2147483647", 1),
                Optional(FieldsAre(parse::kMaxBalls, parse::kMaxDurability)));
}

TEST(Parsing, StageRecordsEndInTheOpenStage) {
    EXPECT_THAT(parse::stageRecords("3321", 40), ElementsAre(3, 3, 2, 1, 0));
    EXPECT_THAT(parse::stageRecords("3321", 4), ElementsAre(3, 3, 2, 1));
    // A 0 or a stray character between digits counts as 1, the line break is dropped, and a 0 for
    // the open stage is added. With "3321" and a limit of 4 there is no room for that 0.
    EXPECT_THAT(parse::stageRecords("30x2\n", 40), ElementsAre(3, 1, 1, 2, 0));
}

TEST(SaveNames, CarryTheStartOfTheAccountAndStayInTheFolder) {
    // At most eight bytes of the account are used, without splitting a character: three Hangul
    // syllables take nine bytes in UTF-8, so two remain. Slash, backslash, line break and NUL
    // become underscores. The explicit length 5 keeps the NUL inside the string.
    const std::pair<std::string, const char*> cases[] = {
        {"", "/d/etc.txt"},
        {"AB12", "/d/etcAB12.txt"},
        {"ABCDEFGHIJ", "/d/etcABCDEFGH.txt"},
        {"/../../x", "/d/etc_.._.._x.txt"},
        {std::string("a\\\n\0b", 5), "/d/etca___b.txt"},
        {"가나다", "/d/etc가나.txt"},
    };
    for (const auto& [account, path] : cases)
        EXPECT_EQ(save::withAccount("/d/etc.txt", account), path);
}

TEST(PlayerId, IsMadeFromTheClock) {
    engine::clock::freezeAt(0);
    char uuid[kUuidBufferSize];
    M_Create_UUID(uuid);
    EXPECT_STREQ(uuid, "138140001DD211B2-8026-");
    // One second is 10,000,000 ticks of 100 ns, or 0x989680, which moves the first field from
    // 13814000 to 1419D680. The player id is the first twelve characters of the UUID text.
    engine::clock::advance(1'000'000);
    EXPECT_EQ(createPlayerId(), "1419D6801DD2");
    engine::clock::followSystem();
}
