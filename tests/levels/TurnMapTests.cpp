/*
 * Loads the turn-based maps through the game's own loader and checks every stage, mission and
 * hundred-ball map. checkSet takes each map through flawOf before outlineOf, which relies on whole
 * rows, and remembers the outlines to find twins. checkRules reads the table of balls and
 * durabilities that belongs to a set. A failed assertion in either helper ends only that helper,
 * so the test still goes on to its next check.
 */
#include "core/Parsing.h"
#include "core/hGameControl.h"
#include "drive/Driver.h"
#include "engine/Files.h"
#include "game/BlockKind.h"
#include "game/GameUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <span>

namespace {

constexpr int kColumns = GameUI::m_nColumnNum;
constexpr int kRowsDealt = 9;
constexpr int kStages = 9000;
constexpr int kMissions = 600;
// A new game leaves the player at least this many volleys before the first brick lands.
constexpr int kLeastVolleys = 3;
// Three digits fit a brick, also when a double brick doubles them.
constexpr int kMostDurability = 499;

using Cells = std::span<const loadMapDataStack>;

bool isBrick(const loadMapDataStack& cell) {
    return cell.m_nBlockKind >= eBlock_Normal && cell.m_nBlockKind <= eBlock_Bomb3x3;
}

// Items pass whatever their durability; only bricks have theirs checked.
bool isPlayable(const loadMapDataStack& cell) {
    if (isBrick(cell))
        return cell.m_nDurability >= 1 && cell.m_nDurability <= kMostDurability;
    return cell.m_nBlockKind == eBlock_Empty ||
           (cell.m_nBlockKind >= eBlock_LaserRow && cell.m_nBlockKind <= eBlock_Random);
}

// Null for a sound map.
const char* flawOf(Cells cells) {
    // Comes first, since last() below must not ask for more cells than there are.
    if (cells.size() % kColumns != 0 || std::ssize(cells) < kRowsDealt * kColumns)
        return "not nine or more whole rows";
    if (!std::ranges::all_of(cells, isPlayable))
        return "a kind or a durability that the game cannot play";
    if (std::ranges::none_of(cells.last(kRowsDealt * kColumns), isBrick))
        return "no brick in view";
    // Three volleys mean that the bottom 3 - 1 = 2 rows hold no brick.
    if (std::ranges::any_of(cells.last((kLeastVolleys - 1) * kColumns), isBrick))
        return "a brick starts too low";
    return nullptr;
}

// Other durabilities, other items or another height do not make another map.
std::string outlineOf(Cells cells) {
    std::string outline;
    for (; !cells.empty(); cells = cells.subspan(kColumns)) {
        // Rows without a brick are left out, so height and gaps do not count.
        if (std::ranges::none_of(cells.first(kColumns), isBrick))
            continue;
        for (const loadMapDataStack& cell : cells.first(kColumns)) {
            const bool triangle = cell.m_nBlockKind >= eBlock_TriangleBL && cell.m_nBlockKind <= eBlock_TriangleTL;
            // A triangle keeps its kind, another brick becomes 1 and the rest, items included, 0.
            outline += static_cast<char>(triangle ? cell.m_nBlockKind : isBrick(cell));
        }
    }
    return outline;
}

class TurnMaps : public testing::Test {
protected:
    // The span only views control's array, so it has to be read before the next map is loaded.
    Cells load(int map, _gameKind kind) {
        control().loadMapData(map, kind);
        return control().m_pMapBlockArray;
    }

    // A file that cannot be read plays as map 100, and so is caught as its twin.
    void checkSet(_gameKind kind, int count) {
        std::map<std::string, int> outlines;
        for (int map = 1; map <= count; ++map) {
            const Cells cells = load(map, kind);
            ASSERT_STREQ(flawOf(cells), nullptr) << "map " << map;
            // A repeated outline yields the number of the earlier map, which differs from this
            // one.
            ASSERT_EQ(outlines.emplace(outlineOf(cells), map).first->second, map) << "two maps are alike";
        }
    }

    // Not through loadStageLv, which hides a missing line behind that of stage 1000.
    void checkRules(const std::string& folder, int count) {
        const std::string table = engine::files::read(folder + "gamedata_savelv.txt").value_or("");
        const auto lines = parse::split(table, '\n');
        // Asserted, since the loop indexes the lines by map number; a table that cannot be read
        // fails here too.
        ASSERT_EQ(std::ssize(lines), count);
        for (int map = 1; map <= count; ++map) {
            const auto rule = parse::ruleLine(lines[map - 1], map);
            ASSERT_TRUE(rule && rule->balls > 0 && rule->durability > 0) << lines[map - 1];
        }
    }

    drive::Driver m_game{{.player = drive::Player{}}};
};

} // namespace

TEST_F(TurnMaps, EveryStageIsSoundAndUnlikeTheOthers) {
    checkSet(eGameKind_Stage, kStages);
    checkRules("map/", kStages);
}

TEST_F(TurnMaps, EveryMissionIsSoundAndUnlikeTheOthers) {
    EXPECT_EQ(control().getMaxStage(eTab_TodayMission), kMissions);
    checkSet(eGameKind_Today, kMissions);
    checkRules("map/210805_todaymission/", kMissions);
}

TEST_F(TurnMaps, EveryHundredBallMapIsSoundAndWhollyInView) {
    constexpr int kMaps = 29;
    checkSet(eGameKind_Ball100, kMaps);
    // checkSet accepts taller maps; here the nine rows dealt have to be the whole map.
    for (int map = 1; map <= kMaps; ++map)
        EXPECT_EQ(std::ssize(load(map, eGameKind_Ball100)), kRowsDealt * kColumns) << "map " << map;
}

TEST_F(TurnMaps, KindsComeInOneAtATime) {
    std::map<int, int> firstStages;
    for (int stage = 1; stage <= kStages; ++stage) {
        const std::size_t known = firstStages.size();
        // Plain blocks are not counted and all triangles count as one kind, so stage 1 must add
        // none and a later stage at most one.
        for (const loadMapDataStack& cell : load(stage, eGameKind_Stage))
            if (const int kind = cell.m_nBlockKind; kind > eBlock_Normal)
                firstStages.emplace(kind >= eBlock_TriangleBL && kind <= eBlock_TriangleTL ? eBlock_TriangleBL : kind,
                                    stage);
        ASSERT_LE(firstStages.size() - known, stage == 1 ? 0u : 1u) << "stage " << stage;
    }
}
