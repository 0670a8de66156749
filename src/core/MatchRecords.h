#pragma once

#include "core/GameTypes.h"

#include <string>

// One event of a network match, for the game scene or the main menu.
struct MessageStack {
    static MessageStack createWithStack(int id, int value) { return createWithStackPostion(id, value, 0); }
    static MessageStack createWithStackPostion(int id, int value, int position) {
        MessageStack event;
        event.initWithMessageStack(id, value, position);
        return event;
    }

    bool initWithMessageStack(int id, int value, int position) {
        *this = {id, value, position};
        return true;
    }

    int m_nMsgId = 0; // a _matchMessage
    int m_nValue = 0; // the score of eMatchMsg_EnemyScore
    int m_nPos = 0;
};

// One of the two players.
struct MultiPlayerInfo {
    bool init() {
        m_pNation.clear();
        m_pName.clear();
        return true;
    }

    std::string m_pNation; // a country code, as it was handed in; "zz" while unknown
    std::string m_pName;
    int m_nWinCount = 0;
    int m_nWinCount2 = 0;
    int m_nScore = 0;
    int m_nBallKind = kDefaultBallKind;
    int m_nTime = 0; // the score last sent to the opponent
};

// A message for the opponent, or a request to disconnect.
struct tPeerMessage {
    int nCode = 0; // one of the eJni_Peer commands
    int nValue1 = 0;
    int nValue2 = 0;
    std::string strNation{}; // a copy, since the service thread may not read the player's record
};
