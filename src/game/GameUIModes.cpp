/*
 * Builds the part of the top row that differs between game modes and keeps its figures up to date.
 * addModeUI picks one set-up method by m_nKind; the reset and refresh methods later find the
 * labels by tag or through the gauge pointers. The star gauge and the medal gauge are each made by
 * a single mode, and a null pointer tells the update methods that the mode has none. The game
 * calls resetClearScore after a deal, once the turn count and stock size are known.
 */
#include "game/GameUI.h"

#include "core/LocalisedArt.h"
#include "core/hGameControl.h"
#include "game/Board.h"
#include "game/GameArt.h"
#include "game/Medals.h"
#include "game/StageTimePannelLayer.h"
#include "ui/Ui.h"

#include <fmt/core.h>

using namespace engine;
using namespace board;

namespace {

// Under the top row.
constexpr float kScoreDrop = 30;

// Leaves a copy of the old medal that swells to 2.5 times its size while it fades, then removes
// itself, so nobody needs to keep track of it. It reads the medal's current texture and must run
// before that is replaced.
void popOut(Node* parent, const Sprite* medal) {
    // The medal hangs by its right edge, and the copy does not take over that anchor, so it is
    // moved 17 to the left to lie over the medal.
    Sprite* old =
        ui::add(parent, Sprite::createWithTexture(medal->getTexture()), {medal->getPosition() - Vec2(17, 0), 1});
    old->runAction(act::sequence(act::together(act::scaleTo(0.4f, 2.5f), act::fadeOut(0.4f)), act::removeSelf()));
}

} // namespace

void GameUI::addModeUI() {
    switch (m_nKind) {
    case eGameKind_Classic:
        return setClassicUI();
    case eGameKind_Ball100:
        return set100BallUI();
    case eGameKind_Stage:
        return setStageUI();
    case eGameKind_Today:
        return setTodayMissionUI();
    case eGameKind_TodayClassic:
        return setTodayMission_ClassicUI();
    case eGameKind_Multiplay:
        // A match builds its clock first and then waits: the bar fills behind the waiting message,
        // and the countdown begins with multiMsg_MatchInfo.
        setItemUse(true, false, true);
        initMulti_TimeGauge();
        return multiMsg_Waiting();
    default:
        return;
    }
}

void GameUI::setClassicUI() {
    const Vec2 trophy{172.8f, m_fTopRowY};
    ui::addSprite(this, "game/game_img_classictrophy.webp", trophy);
    ui::addDigits(this, ui::kSmallDigits, control().m_nClassicBestScore, kAnchorLeft,
                  {trophy + Vec2(60, 0), kZBoard, kTagBestScore});
    // The 1 is a placeholder until resetClassicScore writes the real turn count.
    ui::addDigits(this, ui::kLargeDigits, 1, kAnchorRight, {{583.2f, m_fTopRowY}, kZBoard, kTagTurn});
}

void GameUI::set100BallUI() {
    ui::addDigits(this, ui::kLargeDigits, m_nScore, kAnchorCentre, {{kCentreX, m_fTopRowY + 12}, kZBoard, kTagScore});
}

void GameUI::setStageUI() {
    const Sprite* title = ui::add(this, ui::lettered("ingame/stage"), {kCentreX, m_fTopRowY + 35});
    // Offsets run from the middle of the title, so 0.6 of its width puts the number a tenth of the
    // width past its right edge: for a title 100 wide, 60 from the middle and 10 from the edge.
    ui::addDigits(this, ui::kBrickDigits, control().m_nStage, kAnchorLeft,
                  {title->getPosition() + ui::at(title, 0.6f, 0), kZBoard, kTagStageNumber});
    m_pStarGauge = ui::add(this, StageTimePannelLayer::create(), {{kCentreX, m_fTopRowY}, kZBoard, kTagStarGauge});

    const float scoreY = m_fTopRowY - kScoreDrop;
    ui::addDigits(this, ui::kSmallDigits, m_nScore, kAnchorCentre, {{496.8f, scoreY}, kZBoard, kTagScore});
    addRowsLeft({223.2f, scoreY}, 24);
}

void GameUI::setTodayMissionUI() {
    addRowsLeft({324, m_fTopRowY}, 28);
}

// Shared by the stage and daily mission layouts, which differ in place and font size. The 0 stands
// until resetClearScore fills in the figure.
void GameUI::addRowsLeft(Vec2 position, float fontSize) {
    const Sprite* caption = ui::add(this, ui::lettered("ingame/line_today"), position);
    ui::add(this, ui::anchored(TextLabel::create("0", "Helvetica", fontSize), kAnchorLeft),
            {position + ui::at(caption, 0.5f, 0) + Vec2(10, 0), kZBoard, kTagRowsLeft});
}

void GameUI::setTodayMission_ClassicUI() {
    Sprite* track = ui::addSprite(this, "210931_todaymission/ingame/ingame_today_gage0.webp", {kCentreX, m_fTopRowY});
    // The bar is a child of the track, while the progress text and the medal are children of the
    // scene, where refreshMedalGauge looks for them.
    m_pMedalGauge =
        ui::addBar(track, "210931_todaymission/ingame/ingame_today_gage1.webp", ui::at(track, 0.525f, 0.44f));

    const Vec2 rightEnd = track->getPosition() + ui::at(track, 0.5f, 0);
    ui::add(this, ui::anchored(TextLabel::create("", "Helvetica", 20), kAnchorRight),
            {rightEnd + Vec2(0, 15), kZBoard, kTagMedalProgress});
    Sprite* medal = ui::addSprite(this, medalImage(kMedals[0].rubies), {rightEnd + Vec2(5, -25), kZBoard, kTagMedal});
    medal->setAnchorPoint(kAnchorRight);
    // The user data records which medal is on show, by its rubies, for refreshMedalGauge to
    // compare with.
    medal->setUserData(kMedals[0].rubies);
    // Comes last because it goes on to use the gauge, the text and the medal. If the best score
    // already calls for a later medal, the first one is swapped out right here.
    resetClearScore();
}

void GameUI::resetClassicScore() {
    ui::setNumber(getChildByTag<Label>(kTagBestScore), control().m_nClassicBestScore);
    ui::setNumber(getChildByTag<Label>(kTagTurn), std::max(m_nTurnCount, 0));
}

void GameUI::resetClearScore() {
    // Rows still to come: with 40 stocked and a turn count of 9 it shows 31. Once the turn count
    // passes the stock, it stays at 0.
    ui::setNumber(getChildByTag<Label>(kTagRowsLeft), std::max(m_nStockRowCount - m_nTurnCount, 0));
    if (m_pMedalGauge)
        refreshMedalGauge();
}

void GameUI::refreshMedalGauge() {
    // The target follows the better of this run and the best so far, so medals passed in an
    // earlier run are not offered again. The bar still measures this run alone: at turn 30 with a
    // best of 120 and a next medal at 150, it stands at 20 percent.
    const Medal& next = nextMedal(std::max(m_nTurnCount, control().m_nTodayMissionBestScore));
    m_pMedalGauge->setPercentage(100.0f * m_nTurnCount / next.turns);
    // The text starts from 1 even at turn 0, while the bar is then empty.
    getChildByTag<Label>(kTagMedalProgress)->setString(fmt::format("{} / {}", std::max(m_nTurnCount, 1), next.turns));

    auto* medal = getChildByTag<Sprite>(kTagMedal);
    // Called on many turns, but the pop is wanted just when the medal changes.
    if (medal->getUserData() == next.rubies)
        return;
    popOut(this, medal);
    medal->setTexture(medalImage(next.rubies));
    medal->setUserData(next.rubies);
}

void GameUI::resetStageScore() {
    auto* score = getChildByTag<Label>(kTagScore);
    if (!score)
        return;
    ui::setNumber(score, m_nScore);
    score->stopAllActions();
    // The hop aims at the fixed height of the score line, not at the label's present one. Since
    // stopAllActions may catch a hop in mid-air, aiming at the present height would let the label
    // creep upwards with quick scoring.
    score->runAction(act::jumpTo(0.1f, {score->getPosition().x, m_fTopRowY - kScoreDrop}, 5, 1));
}

void GameUI::setBreakBlockScore(int score) {
    if (m_pStarGauge)
        m_pStarGauge->setCount(score);
}

int GameUI::getNowStarNum() const {
    return m_pStarGauge ? m_pStarGauge->getEnableStar() : 0;
}
