/*
 * Runs the network side of a two-player match: connecting, sending and receiving, and the
 * handshake before the start. Outgoing messages wait in m_listPeerMessage until sendPhotonMsg
 * takes them one at a time. Incoming frames are sorted by receivePhotonMsg; the opponent's numbers
 * end in receivePeerValues, which stores them, sends the next answer or queues an event in
 * m_pMessageStackArray. An event that ends the match replaces what is queued there, after the
 * scores in it have been applied.
 */
#include "core/hNetworkMessage.h"

#include "core/GameSettings.h"
#include "core/PeerFrames.h"
#include "core/PhotonManager.h"
#include "core/RunningScreens.h"
#include "core/hGameControl.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "game/KorvaneGame.h"

#include <algorithm>

namespace {

// Only games of the same version meet.
constexpr const char* kMatchVersion = "1.0.0";

constexpr float kNationResendSeconds = 2;
constexpr int kNationResends = 11;

constexpr int kFirstMatchMap = 10;
constexpr int kLastMatchMap = 99;

void disconnect() {
    PhotonManager::getInstance()->disconnectPhotonSvr();
    engine::log::debug("hNetworkMessage::doMultiPlayEnd ==============");
}

bool isMatchUnderWay() {
    const KorvaneGame* game = existingGame();
    return game && game->isMatchUnderWay();
}

void toast(_nationWord word) {
    bridge().setToastMsg(control().getNationWord(word));
}

MessageStack event(int id) {
    return MessageStack::createWithStack(id, 0);
}

} // namespace

// ---- The connection.

void hNetworkMessage::doMultiQuickStart() {
    // Anything that the last match made us send would be refused outside a room, and so end the search.
    unschedule(&hNetworkMessage::tempSendMessage);
    {
        const std::lock_guard lock(m_mtxInbound);
        // Numbers still waiting from the last match go too, or an old score or map would count as
        // the new opponent's.
        std::erase_if(m_listIntMessage, [](const tIntMessage& old) { return peer::carriesNumbers(old.cLetter); });
    }
    // The result is discarded; unlike in dropUnsentMessages, a time-out among the messages is not
    // reported as a lost connection.
    takePeerMessages();
    PhotonManager::getInstance()->connectPhotonSvr(GameSettings::current().applicationId, kMatchVersion,
                                                   PhotonManager::kAnyOpponent);
}

void hNetworkMessage::doMultiPlayEnd() {
    queuePeerMessage({eJni_PeerDisconnect});
}

void hNetworkMessage::doMultiPlayDelayEnd() {
    PhotonManager::getInstance()->m_bCancelPending = true;
}

void hNetworkMessage::closeMatchClient() {
    PhotonManager::closeInstance();
}

// Posts the loss in the same form as a letter from the opponent, here a lower-case u. A second
// byte of value 1 marks that our own link failed.
void hNetworkMessage::postDisconnected(bool ownLinkLost) {
    postInbound({tInboundMessage::Kind::Bytes, ownLinkLost ? std::string("u\1", 2) : std::string("u")});
}

// ---- Sending.

void hNetworkMessage::queuePeerMessage(tPeerMessage message) {
    if (message.nCode == eJni_PeerNation)
        message.strNation = m_pMyInfo->m_pNation;
    {
        const std::lock_guard lock(m_mtxOutbound);
        m_listPeerMessage.push_back(message);
    }
    // Asked after queueing: a thread that stops any later still finds the time-out, in dropUnsentMessages.
    if (message.nCode == eJni_PeerTimeOut && !PhotonManager::isServing())
        postDisconnected();
}

std::deque<tPeerMessage> hNetworkMessage::takePeerMessages() {
    // Taking and emptying are one locked step, so no message can be both returned here and sent by
    // sendPhotonMsg.
    const std::lock_guard lock(m_mtxOutbound);
    return std::exchange(m_listPeerMessage, {});
}

// For messages that will not be sent any more. However many time-outs are among them, the loss is
// posted once.
void hNetworkMessage::dropUnsentMessages() {
    if (std::ranges::count(takePeerMessages(), int{eJni_PeerTimeOut}, &tPeerMessage::nCode) > 0)
        postDisconnected();
}

void hNetworkMessage::sendPhotonMsg() {
    std::unique_lock lock(m_mtxOutbound);
    if (m_listPeerMessage.empty())
        return;
    const tPeerMessage message = std::move(m_listPeerMessage.front());
    m_listPeerMessage.pop_front();
    // Unlocked before the network is used, so that other threads can queue messages while this one
    // sends or disconnects.
    lock.unlock();

    switch (message.nCode) {
    case eJni_PeerTimeOut:
        postDisconnected();
        [[fallthrough]];
    case eJni_PeerDisconnect:
        return disconnect();
    case eJni_PeerLeave:
        // The frame is then refused; it is the server that tells the opponent.
        disconnect();
        [[fallthrough]];
    default:
        return PhotonManager::getInstance()->sendData(peer::writeFrame(message));
    }
}

// ---- Receiving.

void hNetworkMessage::receivePhotonMsg(std::span<const std::uint8_t> bytes) {
    const std::optional<peer::Frame> frame = peer::readFrame(bytes);
    if (!frame)
        return;
    // Numbers and countries have routes of their own; any other letter is passed on in lower case,
    // so that 'E' becomes 4 + 'a', which is 'e'.
    if (peer::carriesNumbers(frame->letter))
        receiveMessage_Int(*frame);
    else if (frame->letter == peer::kCountry)
        postInbound({tInboundMessage::Kind::EnemyNation, frame->country});
    else
        postInbound({tInboundMessage::Kind::Bytes, {static_cast<char>(frame->letter - 'A' + 'a')}});
}

void hNetworkMessage::receiveMessage_Int(const peer::Frame& frame) {
    ReceiveIntMessage_Delay(frame.letter, frame.values[0], frame.values[1], frame.values[2]);
}

void hNetworkMessage::receivePeerValues(char letter, int value1, int value2) {
    switch (letter) {
    case peer::kWins:
        m_pEnemyInfo->m_nWinCount = value1;
        m_pEnemyInfo->m_nWinCount2 = value2;
        // Wins are the answer to our country, which has therefore arrived and need not be sent
        // again.
        unschedule(&hNetworkMessage::tempSendMessage);
        return sendStageSelect();
    case peer::kStageSelect:
        m_nEnemyStageSelect = value1;
        return ReceiveMessageHandler(eMatchMsg_Handshake);
    case peer::kScore:
        return m_pMessageStackArray.push_back(MessageStack::createWithStack(eMatchMsg_EnemyScore, value1));
    }
}

// Brings the opponent's score up to date and removes the messages it came from. The last one wins:
// with 40 and 70 queued and 90 still waiting for a tick, the score becomes 90. With none, it stays
// as it was.
void hNetworkMessage::applyReceivedScores() {
    int& score = m_pEnemyInfo->m_nScore;
    for (const MessageStack& queued : m_pMessageStackArray)
        if (queued.m_nMsgId == eMatchMsg_EnemyScore)
            score = queued.m_nValue;
    std::erase_if(m_pMessageStackArray, [](const MessageStack& old) { return old.m_nMsgId == eMatchMsg_EnemyScore; });

    // Those that wait for a tick came later than the events.
    const std::lock_guard lock(m_mtxInbound);
    for (const tIntMessage& waiting : m_listIntMessage)
        if (waiting.cLetter == peer::kScore)
            score = waiting.nValue1;
    std::erase_if(m_listIntMessage, [](const tIntMessage& old) { return old.cLetter == peer::kScore; });
}

void hNetworkMessage::clearMatchEvents() {
    // Without this, the opponent's latest points would be lost with the list.
    applyReceivedScores();
    m_pMessageStackArray.clear();
}

void hNetworkMessage::ReceiveMessageHandler(int id) {
    switch (id) {
    case eMatchMsg_EnemyName:
        return beginHandshake();
    case eMatchMsg_Handshake:
        return queueHandshake();
    case eMatchMsg_Start:
        return m_pMessageStackArray.push_back(event(id));
    case eMatchMsg_End:
        if (isMatchUnderWay())
            replaceMatchEvents(id);
        return;
    case eMatchMsg_EnemyLeft:
        // An opponent who leaves while no match is under way counts as a lost connection.
        replaceMatchEvents(isMatchUnderWay() ? eMatchMsg_EnemyLeft : eMatchMsg_Disconnected);
        return toast(eNationWord_enemyExit2);
    case eMatchMsg_Rematch:
        if (const KorvaneGame* game = existingGame(); game && game->m_nGameOrder == eGameOrder_End)
            toast(eNationWord_rematch);
        return;
    case eMatchMsg_Disconnected:
        return replaceMatchEvents(id);
    }
}

// Leaves the new event as the only one queued, so that nothing older is acted on after it.
void hNetworkMessage::replaceMatchEvents(int id, int value) {
    clearMatchEvents();
    m_pMessageStackArray.push_back(MessageStack::createWithStack(id, value));
}

// ---- The handshake: each side answers a country with its wins, wins with its map, and a map with the start.

void hNetworkMessage::RiceiveEnemyName(const std::string& /*name*/) {
    ReceiveMessageHandler(eMatchMsg_EnemyName);
}

void hNetworkMessage::beginHandshake() {
    // Cleared for the new opponent, whose country setEnemyNation then answers once. Our own
    // country goes out now and up to 11 more times, 2 seconds apart, the last after about 22
    // seconds.
    m_bWinInfoSent = false;
    JniMessage(eJni_PeerNation);
    m_nNationResendsLeft = kNationResends;
    schedule(&hNetworkMessage::tempSendMessage, kNationResendSeconds);
}

void hNetworkMessage::tempSendMessage(float /*seconds*/) {
    JniMessage(eJni_PeerNation);
    // Reaches 0 on the eleventh call; the opponent's wins or a new search stop the resending
    // earlier.
    if (--m_nNationResendsLeft <= 0)
        unschedule(&hNetworkMessage::tempSendMessage);
}

void hNetworkMessage::setMeNation(const std::string& country) {
    m_pMyInfo->m_pNation = country;
}

void hNetworkMessage::setEnemyNation(const std::string& country) {
    m_pEnemyInfo->m_pNation = peer::checkedCountry(country);
    // The opponent may repeat its country until our wins arrive, so only the first one is
    // answered.
    if (!std::exchange(m_bWinInfoSent, true))
        JniMessage(eJni_PeerWinInfo, m_pMyInfo->m_nWinCount, m_pMyInfo->m_nWinCount2);
}

void hNetworkMessage::sendStageSelect() {
    // One number carries both choices to the opponent: the map, from 10 to 99, plus the ball kind
    // times kBallKindFactor. m_nMyStageSelect keeps the map alone.
    m_nMyStageSelect = engine::random::between(kFirstMatchMap, kLastMatchMap);
    JniMessage(eJni_PeerStageSelect, m_nMyStageSelect + peer::kBallKindFactor * control().m_nBallKind);
}

// Numbers wait their turn and letters do not, so the opponent's start can arrive before its map.
void hNetworkMessage::queueHandshake() {
    // An empty queue takes the handshake. If a start is queued, the handshake goes in front of it:
    // start alone becomes handshake, start. A queue with other events but no start is left
    // unchanged.
    const auto start = std::ranges::find(m_pMessageStackArray, int{eMatchMsg_Start}, &MessageStack::m_nMsgId);
    if (m_pMessageStackArray.empty() || start != m_pMessageStackArray.end())
        m_pMessageStackArray.insert(start, event(eMatchMsg_Handshake));
}
