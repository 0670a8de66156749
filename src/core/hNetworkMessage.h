#pragma once

#include "core/GameTypes.h"
#include "core/Manager.h"
#include "core/MatchRecords.h"

#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace peer {
struct Frame;
}

struct tIntMessage {
    char cLetter = 0;
    int nValue1 = 0;
    int nValue2 = 0;
    int nValue3 = 0;
};

// Any other message for the engine thread.
struct tInboundMessage {
    enum class Kind {
        Bytes,
        Language,
        Version,
        EnemyName,
        EnemyNation,
        MyNation,
        EnemyBlocks,
        Prices,
        Achievements,
        PlayId,
        EnemyPresent,
    };

    Kind kind = Kind::Bytes;
    std::string text; // or the bytes
    int number = 0;
};

// What the analytics call a mode; empty for the stages of either game, and outside a game.
const char* modeWord(_gameKind kind);

// The bridge to the Java side and to the opponent of a network match. Engine thread only, unless a call says otherwise.
class hNetworkMessage : public Manager<hNetworkMessage> {
public:
    // A sign-in result that arrives before launch is kept until checkinitLogin.
    enum LoginState { eLogin_BeforeLaunch, eLogin_Launched, eLogin_EarlySuccess, eLogin_EarlyFailure };

    bool init() override;

    // ---- To the Java side. Texts that are too long are cut between two characters.

    // `code` is a _jniMessage. Those of the network match stay on this side, and ads are dropped for who has none.
    void JniMessage(int code, int value = 0, int value2 = 0);
    void setToastMsg(const std::string& text);
    // `id` is a _stringMessage.
    void sendStringMessage(int id, const std::string& text);
    void analytics_ScreenName(const std::string& name);
    void moregameCall(const std::string& id);
    void savedGame_SaveInfo(_savedGameKind kind, std::string name, const std::string& path);

    // The values go to the event's members by position.
    void sendFireBaseEvent(_analyticsName event, const std::vector<std::string>& values = {});
    void setAchievementRecode(_achieveType type, int value);
    void setLeaderBoardRecode(_leaderBoardList list, int value);

    // ---- From the Java side.

    // These three are safe on any thread, with or without an instance.
    static void postInbound(tInboundMessage message);
    static void ReceiveIntMessage_Delay(char letter, int value1, int value2, int value3);
    static void clearInbound();

    // The tick: handles what waits, but only one integer message.
    void recvMsgUpdate(float seconds);

    // A letter and an optional data byte.
    void RiceiveGooglePlayMsg(std::string_view data);
    void ReceiveIntMessage(char letter, int value1, int value2, int value3);
    void RiceiveEnemyBlockPos(std::string_view list);
    void RiceiveInappList(std::string_view list);
    void RiceiveAchievementList(std::string_view list);
    void ReceivePlayId();
    // An unknown language is English.
    void setLanguage(int language);
    void checkinitLogin();

    // What a rewarded video pays in a running game.
    void delayNextItem2Use(float seconds = 0);
    void delayContinue(float seconds = 0);

    // ---- The network match.

    void doMultiQuickStart();
    void doMultiPlayEnd();
    void doMultiPlayDelayEnd();
    void sendStageSelect();
    // Runs or queues a _matchMessage.
    void ReceiveMessageHandler(int id);
    // Brings the opponent's score up to date with everything that has arrived, however far back in the queues.
    void applyReceivedScores();
    // The scores among them are applied first.
    void clearMatchEvents();
    void RiceiveEnemyName(const std::string& name);
    void setMeNation(const std::string& country);
    void setEnemyNation(const std::string& country);
    // Stops the match client's thread and waits for it. Comes before the bridge is destroyed.
    static void closeMatchClient();

    // For the match client's thread.
    void sendPhotonMsg();
    // Accepts any bytes.
    static void receivePhotonMsg(std::span<const std::uint8_t> bytes);
    // `ownLinkLost` when this player's own link to the server failed.
    static void postDisconnected(bool ownLinkLost = false);
    void dropUnsentMessages();

    int m_nLanguage = eLanguage_English; // always a valid _language
    std::string m_strVersion = "1.3.5";
    std::string m_strPlayId;
    std::array<std::string, 10> m_strInappPrice;
    bool m_bSignedIn = false;
    LoginState m_nLoginState = eLogin_BeforeLaunch;
    bool m_bAdsDisabled = true;
    bool m_bRewardAdReady = false;
    _rewardAdKind m_nRewardAdKind = eRewardAd_ResultRuby;

    std::deque<MessageStack> m_pMessageStackArray; // consumers look only at the front
    std::vector<int> m_pEnemyBlockArray;
    std::unique_ptr<MultiPlayerInfo> m_pMyInfo;
    std::unique_ptr<MultiPlayerInfo> m_pEnemyInfo;
    bool m_bMatchFound = false;
    bool m_bWinInfoSent = false;
    // The opponent's match has ended, and the last score it sent will not change. Cleared when a match starts.
    bool m_bEnemyScoreFinal = false;
    int m_nMyStageSelect = 0;
    int m_nEnemyStageSelect = 0;

private:
    void handleInbound(const std::deque<tInboundMessage>& messages);
    void handle(const tInboundMessage& message);
    void receiveSignIn(bool signedIn);
    void receiveRewardAd();
    void receiveRubyGift(int rubies);
    void unlockAchievement(std::size_t index);

    void queuePeerMessage(tPeerMessage message);
    std::deque<tPeerMessage> takePeerMessages();
    static void receiveMessage_Int(const peer::Frame& frame);
    void replaceMatchEvents(int id, int value = 0);
    void beginHandshake();
    void queueHandshake();
    // The opponent's integer messages 'C', 'D' and 'F'.
    void receivePeerValues(char letter, int value1, int value2);
    void tempSendMessage(float seconds);

    static std::mutex m_mtxInbound; // guards the two lists; never held while a handler runs
    static std::deque<tIntMessage> m_listIntMessage;
    static std::deque<tInboundMessage> m_listInbound;

    bool m_bLaunched = false;

    std::mutex m_mtxOutbound;
    std::deque<tPeerMessage> m_listPeerMessage;
    int m_nNationResendsLeft = 0;
};

inline hNetworkMessage& bridge() {
    return *hNetworkMessage::getInstance();
}
