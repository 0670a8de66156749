/*
 * Shows how a two-player match ended, with a card for each side, a crown over the higher score or
 * a draw sign, and a rematch button. A win by this player is added to the stored count and sent to
 * the leaderboard before the cards are drawn.
 */
#include "popups/ResultLayer.h"

#include "core/Parsing.h"
#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "core/hSound.h"
#include "game/KorvaneGame.h"
#include "popups/ResultLayout.h"
#include "ui/Ui.h"

#include <fmt/core.h>

using namespace engine;
using namespace result;

namespace {

// Shares of the panel.
constexpr float kMyColumn = 0.27f;
// Mirrors the other column about the middle: 0.27 and 0.73 add up to 1.
constexpr float kEnemyColumn = 0.73f;
constexpr float kCardRow = 0.67f;
// Centred on the two columns, names this wide span 0.10 to 0.44 and 0.56 to 0.90, so they do not
// run into each other.
constexpr float kNameWidth = 0.34f;

constexpr float kCardScale = 1.2f;

void addPlayerCard(Node* panel, _whoIsKind who, int score) {
    const bool mine = who == eWhoIs_Me;
    const float column = mine ? kMyColumn : kEnemyColumn;
    const MultiPlayerInfo& player = mine ? *bridge().m_pMyInfo : *bridge().m_pEnemyInfo;
    KorvaneGame* game = KorvaneGame::getInstance();

    // Shares the texture in a new sprite, so that the game's own flag stays where it is.
    Sprite* flag = Sprite::createWithTexture(game->getMultiInfoImg(who)->getTexture());
    ui::add(panel, flag, ui::at(panel, column, kCardRow))->setScale(kCardScale);
    ui::shrinkToFit(ui::addText(panel, player.m_pName, 26, ui::at(panel, column, 0.53f)),
                    panel->getContentSize().width * kNameWidth);
    ui::addText(panel, fmt::format("{}/{}", score, game->m_nStageBlockTotal), 28, ui::at(panel, column, 0.485f));
}

// The animation is drawn off its origin, by as much as it is moved here.
void crownWinner(Node* panel, float column) {
    ui::addLoop(panel, "spine/win", "win", {ui::at(panel, column, kCardRow) + Vec2{137, -20}, 1});
}

void countWin() {
    int& wins = bridge().m_pMyInfo->m_nWinCount;
    // Works on the player's info itself, and a count at its limit stays there instead of wrapping
    // round.
    wins = saturatedSum(wins, 1);
    control().gameData_Save(eSaveKind_MultiWinCount, wins);
    bridge().setLeaderBoardRecode(eLeaderBoard_MultiWin, wins);
}

} // namespace

void ResultLayer::initWithMultiMode(int myScore, int enemyScore, bool noRematch) {
    sound().Sound_Effect(sfx::kWon);
    setCommonUI(kTagEndPanel);
    addCloseButton(eButton_MatchHome);

    if (myScore > enemyScore)
        countWin();
    if (myScore != enemyScore)
        crownWinner(m_pPanel, myScore > enemyScore ? kMyColumn : kEnemyColumn);
    else
        ui::addSprite(m_pPanel, "game/result/result_text_draw.webp", onPanel(0.5f, kCardRow) + Vec2{0, 120})
            ->setScale(kCardScale);

    addPlayerCard(m_pPanel, eWhoIs_Me, myScore);
    ui::addSprite(m_pPanel, "game/result/result_text_vs.webp", onPanel(0.5f, kCardRow))->setScale(kCardScale);
    addPlayerCard(m_pPanel, eWhoIs_Enemy, enemyScore);

    addMainButton(createMainButton("retry", eButton_Rematch, !noRematch), 0.14f);
    // Needs m_pMainBtn, so it has to follow addMainButton.
    ui::setAvailable(m_pMainBtn, !noRematch);
}
