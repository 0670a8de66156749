#include "game/KorvaneGame.h"

#include "core/PeerFrames.h"
#include "core/PhotonManager.h"
#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "game/Board.h"
#include "popups/NoticeLayer.h"
#include "popups/ResultLayer.h"

using namespace board;

namespace {

// An opponent who is still there sends its final score within this time, since its link would be lost otherwise.
constexpr float kLongestFinalScoreWait = std::chrono::duration<float>(PhotonManager::kLinkLifetime).count();

} // namespace

void KorvaneGame::networkUpdate(float /*seconds*/) {
    judgeOnFinalScores();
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
        // The opponent's board is cleared, and its final score is in.
        finishMatch(eJni_PeerH);
        return bridge().doMultiPlayEnd();
    case eMatchMsg_EnemyLeft:
        leftByOpponent();
        bridge().doMultiPlayEnd();
        return showConnectionLost(eNationWord_enemyExit);
    case eMatchMsg_Disconnected:
        // The final score may have come just before the link went.
        judgeOnFinalScores();
        endMatchPlay();
        abandonMatch();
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
    m_eMatchEnd = MatchEnd::Playing;
    bridge().m_bEnemyScoreFinal = false;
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
    finishMatch(eJni_PeerH);
}

// Each side ends on its own clock or board, and then tells the other that its score is final. Both judge only on the
// two final scores, so that the two results always agree, or one side has none.
void KorvaneGame::finishMatch(_jniMessage ending) {
    if (m_eMatchEnd != MatchEnd::Playing)
        return;
    endMatchPlay();
    sendChangedScore();
    bridge().JniMessage(ending);
    m_eMatchEnd = MatchEnd::AwaitingScore;
    if (judgeOnFinalScores())
        return;
    showWaitingMessage();
    scheduleOnce(&KorvaneGame::giveUpFinalScore, kLongestFinalScoreWait);
}

bool KorvaneGame::judgeOnFinalScores() {
    if (m_eMatchEnd != MatchEnd::AwaitingScore || !bridge().m_bEnemyScoreFinal)
        return false;
    m_eMatchEnd = MatchEnd::Over;
    unschedule(&KorvaneGame::giveUpFinalScore);
    removeMatchMessage();
    // The opponent judges on the score that it heard last.
    bridge().m_pMyInfo->m_nScore = bridge().m_pMyInfo->m_nTime;
    showMatchResult();
    return true;
}

// The opponent has not ended, or cannot tell this side so: a lost connection, without a result.
void KorvaneGame::giveUpFinalScore(float /*seconds*/) {
    if (m_eMatchEnd != MatchEnd::AwaitingScore)
        return;
    abandonMatch();
    removeMatchMessage();
    bridge().doMultiPlayEnd();
    showConnectionLost(eNationWord_enemyExit);
}

void KorvaneGame::abandonMatch() {
    m_eMatchEnd = MatchEnd::Over;
    unschedule(&KorvaneGame::giveUpFinalScore);
}

// During play, since an opponent who left can no longer have a result of its own.
void KorvaneGame::leftByOpponent() {
    if (m_eMatchEnd != MatchEnd::Playing)
        return;
    m_eMatchEnd = MatchEnd::Over;
    endMatchPlay();
    showMatchResult();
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
