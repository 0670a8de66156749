#include "game/KorvaneGame.h"

#include "core/PeerFrames.h"
#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "game/Board.h"
#include "popups/NoticeLayer.h"
#include "popups/ResultLayer.h"

using namespace board;

namespace {

// The two clocks run out at about the same moment; this lets the opponent's last score arrive.
constexpr float kLastScoreSeconds = 1;

} // namespace

void KorvaneGame::networkUpdate(float /*seconds*/) {
    auto& events = bridge().m_pMessageStackArray;
    if (events.empty() || !isReadyFor(events.front().m_nMsgId))
        return;
    const MessageStack event = events.front();
    events.pop_front();

    switch (event.m_nMsgId) {
    case eMatchMsg_Handshake:
        return answerHandshake();
    case eMatchMsg_Start:
        return startMatch();
    case eMatchMsg_EnemyScore:
        bridge().m_pEnemyInfo->m_nScore = event.m_nValue;
        return setMultipannelInfo(eWhoIs_Enemy, event.m_nValue);
    case eMatchMsg_End:
        return concludeMatch();
    case eMatchMsg_EnemyLeft:
        concludeMatch();
        return showConnectionLost(eNationWord_enemyExit);
    case eMatchMsg_Disconnected:
        endMatchPlay();
        return showConnectionLost(event.m_nValue == kOwnConnectionLost ? eNationWord_networkError
                                                                       : eNationWord_enemyExit);
    }
}

// The request for a rematch, for one, waits here until this player wants it too.
bool KorvaneGame::isReadyFor(int event) const {
    if (event == eMatchMsg_Handshake)
        return m_nGameOrder == eGameOrder_MatchWait || m_nGameOrder == eGameOrder_MatchReady;
    if (event == eMatchMsg_Start)
        return m_nGameOrder == eGameOrder_MatchReady;
    return true;
}

void KorvaneGame::answerHandshake() {
    if (m_nGameOrder != eGameOrder_MatchWait)
        return;
    setGameOrder(eGameOrder_MatchReady);
    bridge().JniMessage(eJni_PeerStart);
}

void KorvaneGame::startMatch() {
    // A second start during the VS card would deal onto a full board.
    if (ballCount() > 0)
        return;
    const int offer = std::exchange(bridge().m_nEnemyStageSelect, 0);
    bridge().m_pEnemyInfo->m_nBallKind = peer::ballKindOf(offer);
    bridge().m_nMyStageSelect = std::max(bridge().m_nMyStageSelect, offer % peer::kBallKindFactor);
    control().m_nStage = bridge().m_nMyStageSelect;
    setPannelBall();

    loadMapRule();
    dealGame();
    multiMsg_MatchInfo();
    refreshMatchScores();
}

void KorvaneGame::refreshMatchScores() {
    setMultipannelInfo(eWhoIs_Me, bridge().m_pMyInfo->m_nScore);
    setMultipannelInfo(eWhoIs_Enemy, bridge().m_pEnemyInfo->m_nScore);
}

// ---- The ways in which a match ends.

void KorvaneGame::endMatchPlay() {
    setGameOrder(eGameOrder_End);
    setGameEndBallCollect();
    stopMulti_Timer();
    removeMatchMessage();
}

void KorvaneGame::timeUp() {
    endMatchPlay();
    scheduleOnce(&KorvaneGame::showMatchResult, kLastScoreSeconds);
}

void KorvaneGame::concludeMatch() {
    // This side may have finished first, and then has a result of its own.
    if (turnState() != eGameOrder_End) {
        endMatchPlay();
        showMatchResult();
    }
    bridge().doMultiPlayEnd();
}

void KorvaneGame::showMatchResult() {
    bridge().applyReceivedScores();
    refreshMatchScores();
    showResult(ResultLayer::createWithMultiMode(bridge().m_pMyInfo->m_nScore, bridge().m_pEnemyInfo->m_nScore, false));
}

void KorvaneGame::showConnectionLost(_nationWord nationWord) {
    bridge().clearMatchEvents();
    if (!getChildByTag(eTag_MatchNotice))
        addChild(NoticeLayer::createWithNotice(eNotice_Ok, nationWord), kZMatchNotice, eTag_MatchNotice);
}

void KorvaneGame::resetMultiGame() {
    clearTable();
    removeChildByTag(kTagBallCount);
    m_nTurnCount = 0;
    resetLaunchPoint();

    setItemUse(true, false, true);
    m_nFreeRecallCount = 1;
    refreshReturnBtn();
    refillClock();
    multiMsg_Waiting();
    refreshMatchScores();

    bridge().sendStageSelect();
    bridge().JniMessage(eJni_PeerRematch);
}
