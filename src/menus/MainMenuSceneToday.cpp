/*
 * Builds the today tab's panel: a card for each daily mission with a small picture of its map, and
 * the classic mode with its medal gauge below. showTodayPanel builds the panel when there is none
 * and otherwise just shows it again, unless control() reports a change of day, which drops the old
 * one first. A card is cleared, newly revealed or plain, depending on flags in control(). The
 * flags behind the two animations are reset once used, so a rebuilt panel doesn't replay them.
 */
#include "menus/MainMenuScene.h"

#include "core/Days.h"
#include "core/hGameControl.h"
#include "engine/Clock.h"
#include "game/BlockKind.h"
#include "game/Board.h"
#include "game/GameArt.h"
#include "game/Medals.h"
#include "menus/MenuParts.h"

#include <fmt/core.h>

#include <algorithm>
#include <span>

using namespace engine;

namespace {

constexpr int kPreviewColumns = 9;
constexpr int kPreviewCells = 81;
constexpr int kPreviewZ = 10;
constexpr int kStampZ = 11;

constexpr const char* kOpenCard = "210931_todaymission/main/main_today_stage0.webp";
constexpr const char* kClearedCard = "210931_todaymission/main/main_today_stage1.webp";
constexpr const char* kPlayBadge = "210931_todaymission/main/main_today_bt_play.webp";
constexpr const char* kStamp = "210805_todaymission/main/main_today_stage_claear.webp";

constexpr int kMedalsShown = 3;

// At 23:59:50 local time this gives 10. At midnight itself it gives the whole day, never 0.
int secondsUntilMidnight() {
    const std::tm time = clock::localTime(clock::now());
    return days::kSecondsPerDay - ((time.tm_hour * 60 + time.tm_min) * 60 + time.tm_sec);
}

std::string classicImage(const std::string& suffix) {
    return "210931_todaymission/main/main_today_classic" + suffix + ".webp";
}

void addMedal(Node* gauge, const board::Medal& medal, float share) {
    const Vec2 mark = ui::at(gauge, share, 0.5f);
    ui::addText(gauge, std::to_string(medal.turns), 18, mark + Vec2{0, 25});
    ui::addSprite(gauge, classicImage("_gage_line"), mark);
    ui::addSprite(gauge, board::medalImage(medal.rubies), mark - Vec2{0, 30});
}

void addPlayBadge(Node* card) {
    ui::addSprite(card, kPlayBadge, ui::at(card, 0.5f, 0.6f));
}

// The card, unrolled from its top edge as far as this.
ProgressTimer* unrolledCard(float percentage) {
    ProgressTimer* card = ProgressTimer::createBar(Sprite::create(kOpenCard), {0, 1}, {0, 1});
    card->setPercentage(percentage);
    return card;
}

void slamStamp(Node* card, Node* stamp) {
    // The open card lies over the cleared one but under the stamp, so its fading looks like the
    // card itself changing.
    Sprite* cover = ui::addSprite(card, kOpenCard, {ui::centreOf(card), 1});
    cover->runAction(act::sequence(act::fadeOut(0.7f), act::removeSelf()));

    stamp->setScale(1.8f);
    stamp->runAction(act::scaleTo(0.2f, 1));
    // A second stamp waits 0.2 seconds, until the real one has shrunk to size, then swells and
    // fades as the shock of the blow. It removes itself at the end.
    Sprite* echo = ui::addSprite(card, kStamp, {stamp->getPosition(), kStampZ});
    echo->runAction(act::sequence(act::delay(0.2f), act::together(act::scaleTo(0.2f, 1.5f), act::fadeOut(0.2f)),
                                  act::removeSelf()));
}

MenuItem* createClearedCard(tTodayMission& mission) {
    MenuItem* card = MenuItem::create(Sprite::create(kClearedCard));
    Sprite* stamp = ui::addSprite(card, kStamp, {ui::at(card, 0.5f, 0.65f), kStampZ});
    // Reads and resets the flag in one step, so the stamp slams once per clear. This is why the
    // mission comes in by a reference that can be changed.
    if (std::exchange(mission.bNewClear, false))
        slamStamp(card, stamp);
    return card;
}

bool isBallItem(int kind) {
    return kind >= eBlock_PlusBall && kind <= eBlock_PlusBallAlt;
}

// Null for an empty cell and for the kinds that a preview leaves out.
Sprite* previewBrick(int kind) {
    const bool coloured = kind >= eBlock_Normal && kind <= eBlock_TriangleTL;
    // These ranges rest on the order of the block kinds: a kind inserted between two ends joins
    // the preview. eBlock_Fixed lies inside the second range and has to be left out by name.
    const bool special = (kind >= eBlock_BombRow && kind <= eBlock_Bomb3x3) ||
                         (kind >= eBlock_LaserRow && kind <= eBlock_Item27 && kind != eBlock_Fixed);
    if (!coloured && !special)
        return nullptr;
    return Sprite::createWithSpriteFrameName(board::brickFrame(kind, coloured ? board::kStrongestColour : 0));
}

// The end of the map, which is what the player meets first.
void addMapPreview(Node* card, int map, bool cleared) {
    control().loadMapData(map, eGameKind_Today);
    // A reference to control()'s own array, not a copy, so no other map may be loaded while the
    // loop runs.
    const auto& cells = control().m_pMapBlockArray;
    const int count = std::ssize(cells);
    const Vec2 pitch = ui::imageSize(kOpenCard).at(0.085f, 0.05f);

    for (int drawn = 0; drawn < std::min(count, kPreviewCells); ++drawn) {
        // Walks backwards from the last cell. With 810 cells, the first is 809, in column 8 of the
        // lowest row, and the tenth is 800, in column 8 of the row above. Columns and rows agree
        // as long as the count is a multiple of 9.
        const int index = count - 1 - drawn;
        const int kind = cells[index].m_nBlockKind;
        Sprite* brick = previewBrick(kind);
        // Skipping leaves a gap of the right size, because positions come from the index and not
        // from the number of bricks made.
        if (!brick)
            continue;
        const int column = index % kPreviewColumns;
        const int row = drawn / kPreviewColumns;
        const Vec2 position{32 + column * pitch.x, 120 + row * pitch.y};
        ui::add(card, brick, {position, kPreviewZ})->setScale(0.2f);
        brick->setColor(cleared ? kGrey : kWhite);
        if (isBallItem(kind))
            ui::add(brick, ui::animation("spine/ball", "ball", !cleared), ui::centreOf(brick));
    }
}

} // namespace

void MainMenuScene::showTodayPanel() {
    // Has to come before the test for an existing panel, so that yesterday's is replaced within
    // the same call instead of being shown again.
    if (control().getCheckToday())
        dropTodayPanel();
    if (m_pTodayPanel)
        return m_pTodayPanel->setVisible(true);

    m_pTodayPanel = addChild(Layer::create());
    for (int i = 0; i < kTodayMissionCount; ++i) {
        // Mission 0 stands at 0.2 of the width, mission 1 at 0.5 and mission 2 at 0.8.
        const Vec2 position = ui::at(m_pTodayPanel, 0.2f + 0.3f * i, 0.43f);
        MenuItem* card = ui::addItem(m_pTodayPanel, createMissionItem(i, position), position);
        menus::addCaption(card, "mission", {ui::at(card, 0.5f, 0.92f), kPreviewZ});
        addMapPreview(card, control().m_arrTodayMission[i].nStage, control().isMissionClear(i));
    }
    addTodayClassic();
    // Reset after the loop, because createMissionItem reads it for every card. Reset any earlier,
    // it would leave later cards without their reveal.
    control().m_bTodayMissionNew = false;
}

// Clears the pointer along with the node, which makes showTodayPanel build a new panel. Does
// nothing when there is none.
void MainMenuScene::dropTodayPanel() {
    if (m_pTodayPanel)
        std::exchange(m_pTodayPanel, nullptr)->removeFromParent();
}

MenuItem* MainMenuScene::createMissionItem(int mission, Vec2 position) {
    // Tested before the new day's flag, so a cleared mission shows its stamp and is never revealed
    // as new.
    if (control().isMissionClear(mission))
        return createClearedCard(control().m_arrTodayMission[mission]);
    if (control().m_bTodayMissionNew)
        return createMissionReveal(mission, position);

    // The mission number is added to the first id, so the mission ids must follow one another in
    // ButtonId.
    MenuItem* card = ui::button(kOpenCard, eButton_FirstMission + mission, menuHandler());
    addPlayBadge(card);
    return card;
}

// A new day's card drops open behind its button, which takes taps only once it has.
MenuItem* MainMenuScene::createMissionReveal(int mission, Vec2 position) {
    // The button shows the upper 75 percent and stands still. The copy behind it runs from 60 to
    // 100, so the movement is seen in the lowest quarter.
    MenuItem* card = MenuItem::create(unrolledCard(75), nullptr, menuHandler());
    card->setUserData(eButton_FirstMission + mission);
    card->setEnabled(false);

    // Holds a bare pointer to the button. The copy that runs this sits in the same panel, so
    // dropping the panel takes both away.
    const auto finish = [card] {
        card->setNormalImage(Sprite::create(kOpenCard));
        card->setSelectedImage(Sprite::create(kOpenCard));
        card->getSelectedImage()->setColor(kGrey);
        card->setEnabled(true);
        addPlayBadge(card);
    };
    // The delay staggers the cards: mission 0 opens at once, mission 1 after 0.1 seconds, mission
    // 2 after 0.2.
    ui::add(m_pTodayPanel, unrolledCard(0), {position, -1})
        ->runAction(act::sequence(act::delay(0.1f * mission),
                                  act::eased(ease::bounceOut(), act::progressFromTo(0.55f, 60, 100)),
                                  act::call(finish)));
    return card;
}

void MainMenuScene::addTodayClassic() {
    const Vec2 position = ui::at(m_pTodayPanel, 0.5f, 0.22f);
    const Size size = ui::add(m_pTodayPanel, setProgressiveMission(), position)->getContentSize();
    // An empty node as large as the classic picture with just the badge on it. The whole picture
    // thus takes taps, while a press greys the badge alone.
    const auto look = [size](Color3 tint) {
        Node* image = Node::create();
        image->setContentSize(size);
        ui::addSprite(image, kPlayBadge, size.at(0.64f, 0.58f))->setColor(tint);
        return image;
    };
    MenuItem* play = MenuItem::create(look(kWhite), look(kGrey), menuHandler());
    ui::addItem(m_pTodayPanel, play, position)->setUserData(eButton_TodayClassic);
}

Node* MainMenuScene::setProgressiveMission() {
    const int best = control().m_nTodayMissionBestScore;
    // The gauge ends at the next medal to win, and starts where the medal before those shown was won.
    const board::Medal* last = std::max(&board::nextMedal(best), &board::kMedals[kMedalsShown - 1]);
    const std::span shown(last + 1 - kMedalsShown, kMedalsShown);
    // With the medal at index 4 next, those at 2 to 4 are shown and the gauge starts at the turns
    // of index 1. If these were 100 and the last 400, a best of 250 would fill (250 - 100) / (400
    // - 100) = 50 percent. Being a float, it also keeps that division from being a whole-number
    // one.
    const float from = shown.data() == board::kMedals ? 0 : last[-kMedalsShown].turns;
    const auto shareOf = [&](int turns) { return (turns - from) / (last->turns - from); };

    Sprite* background = Sprite::create(classicImage(""));
    ProgressTimer* gauge = ui::addBar(background, classicImage("_gage"), ui::at(background, 0.615f, 0.57f));
    gauge->setPercentage(100 * shareOf(best));
    for (const board::Medal& medal : shown)
        addMedal(gauge, medal, shareOf(medal.turns));
    menus::addCaption(background, "classic", ui::at(background, 0.145f, 0.66f));
    ui::addText(background, std::to_string(best), 28, ui::at(background, 0.145f, 0.345f));
    return background;
}

void MainMenuScene::refreshTodayTime() {
    // The label exists only while the today tab's header is up, so on other tabs this does
    // nothing.
    if (!m_pTodayTimeLabel)
        return;
    const int left = secondsUntilMidnight();
    // 3725 seconds become 01:02:05, as 3725 / 60 = 62 and 62 % 60 = 2.
    m_pTodayTimeLabel->setString(fmt::format("{:02}:{:02}:{:02}", left / 3600, left / 60 % 60, left % 60));
}
