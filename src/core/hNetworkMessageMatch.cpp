#include "core/hNetworkMessage.h"

// There is no match client yet: matchmaking fails at once, and nothing reaches an opponent.

void hNetworkMessage::doMultiQuickStart() {
    clearPeerMessages();
    postInbound({tInboundMessage::Kind::Bytes, "u"});
}

void hNetworkMessage::doMultiPlayEnd() {
    queuePeerMessage({eJni_PeerDisconnect});
}

void hNetworkMessage::doMultiPlayDelayEnd() {}

void hNetworkMessage::closeMatchClient() {}

void hNetworkMessage::sendStageSelect() {}

void hNetworkMessage::ReceiveMessageHandler(int) {}

void hNetworkMessage::receivePeerValues(char, int, int) {}

void hNetworkMessage::RiceiveEnemyName(const std::string&) {
    ReceiveMessageHandler(eMatchMsg_EnemyName);
}

void hNetworkMessage::setMeNation(const std::string& country) {
    m_pMyInfo->m_pNation = country;
}

void hNetworkMessage::setEnemyNation(const std::string& country) {
    m_pEnemyInfo->m_pNation = country;
}

void hNetworkMessage::queuePeerMessage(const tPeerMessage& message) {
    const std::lock_guard lock(m_mtxOutbound);
    m_listPeerMessage.push_back(message);
}

void hNetworkMessage::clearPeerMessages() {
    const std::lock_guard lock(m_mtxOutbound);
    m_listPeerMessage.clear();
}
