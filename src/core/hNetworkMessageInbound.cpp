/*
 * Passes messages from other threads to the engine thread and acts on them there. The post methods
 * only append to one of two lists under a shared mutex. At each tick recvMsgUpdate takes all
 * waiting texts and at most one integer message, releases the mutex and dispatches them by kind or
 * letter. A sign-in result is held back until checkinitLogin, and the player id decides whether
 * the local game stays or the cloud game is loaded.
 */
#include "core/hNetworkMessage.h"

#include "core/Parsing.h"
#include "core/PeerFrames.h"
#include "core/RunningScreens.h"
#include "core/hGameControl.h"
#include "engine/Director.h"
#include "menus/MainMenuScene.h"

// Static, so messages that arrive before init wait here until there is an instance to take them.
std::mutex hNetworkMessage::m_mtxInbound;
std::deque<tIntMessage> hNetworkMessage::m_listIntMessage;
std::deque<tInboundMessage> hNetworkMessage::m_listInbound;

namespace {

constexpr int kFreeRubies = 20;
constexpr int kNoGift = -1;

const char* giftToast(int language) {
    if (language == eLanguage_Korean)
        return "성공";
    return language == eLanguage_Japanese ? "成功" : "SUCCESS";
}

void closeInvitation() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // Without the popup nothing happens, so a late 't' does not hide an ad that belongs to another
    // screen.
    if (!scene || !scene->getChildByTag(eTag_InvitePopup))
        return;
    bridge().JniMessage(eJni_AdMidHide);
    scene->removeChildByTag(eTag_InvitePopup);
}

} // namespace

// ---- The two lists.

void hNetworkMessage::postInbound(tInboundMessage message) {
    const std::lock_guard lock(m_mtxInbound);
    m_listInbound.push_back(std::move(message));
}

void hNetworkMessage::ReceiveIntMessage_Delay(char letter, int value1, int value2, int value3) {
    const std::lock_guard lock(m_mtxInbound);
    m_listIntMessage.push_back({letter, value1, value2, value3});
}

void hNetworkMessage::clearInbound() {
    const std::lock_guard lock(m_mtxInbound);
    m_listInbound.clear();
    m_listIntMessage.clear();
}

// Both lists are taken under one lock, so an integer message never overtakes a text that was posted before it.
void hNetworkMessage::recvMsgUpdate(float) {
    std::unique_lock lock(m_mtxInbound);
    const std::deque<tInboundMessage> messages = std::exchange(m_listInbound, {});
    std::optional<tIntMessage> next;
    // One integer message per tick: three that wait together take three ticks, about 0.3 seconds.
    if (!m_listIntMessage.empty()) {
        next = m_listIntMessage.front();
        m_listIntMessage.pop_front();
    }
    // Handlers run unlocked because they may post or clear messages themselves, and std::mutex
    // cannot be locked twice by one thread.
    lock.unlock();

    // Only a score goes first: one of the messages may end the match, and then applies the scores that came after it.
    if (next && next->cLetter == peer::kScore)
        receivePeerValues(peer::kScore, std::exchange(next, std::nullopt)->nValue1, 0);
    handleInbound(messages);
    // A score was taken out of next above and is not handled again. Any other letter runs after
    // the texts, so it can use what they have just stored.
    if (next)
        ReceiveIntMessage(next->cLetter, next->nValue1, next->nValue2, next->nValue3);
}

void hNetworkMessage::handleInbound(const std::deque<tInboundMessage>& messages) {
    for (const tInboundMessage& message : messages)
        handle(message);
}

// ---- Dispatch.

void hNetworkMessage::handle(const tInboundMessage& message) {
    using enum tInboundMessage::Kind;
    switch (message.kind) {
    case Bytes:
        return RiceiveGooglePlayMsg(message.text);
    case Language:
        return setLanguage(message.number);
    case Version:
        m_strVersion = message.text;
        return;
    case EnemyName:
    case EnemyPresent:
        return RiceiveEnemyName(message.text);
    case EnemyNation:
        return setEnemyNation(message.text);
    case MyNation:
        return setMeNation(message.text);
    case EnemyBlocks:
        return RiceiveEnemyBlockPos(message.text);
    case Prices:
        return RiceiveInappList(message.text);
    case Achievements:
        return RiceiveAchievementList(message.text);
    case PlayId:
        m_strPlayId = message.text;
        return;
    }
}

void hNetworkMessage::RiceiveGooglePlayMsg(std::string_view data) {
    if (data.empty())
        return;
    // The second byte is optional and a missing one counts as false: 'n' followed by 1 sets
    // m_bAdsDisabled, and 'n' alone clears it.
    const bool flag = data.size() > 1 && data[1] != 0;
    switch (data[0]) {
    case 'e':
        return ReceiveMessageHandler(eMatchMsg_Start);
    case 'g':
        // Set before the handler runs, so the score already counts as final when the end of the
        // match is handled. 'h' marks the score in the same way but does not end the match.
        m_bEnemyScoreFinal = true;
        return ReceiveMessageHandler(eMatchMsg_End);
    case 'h':
        m_bEnemyScoreFinal = true;
        return;
    case 'i':
        return ReceiveMessageHandler(eMatchMsg_Rematch);
    case 'j':
    case 'k':
        // Events still queued are dropped whatever the game kind, but the leaving itself is
        // reported only during a network match.
        clearMatchEvents();
        if (control().m_nGameKind == eGameKind_Multiplay)
            ReceiveMessageHandler(eMatchMsg_EnemyLeft);
        return;
    case 'm':
        if (MainMenuScene* menu = runningMainMenu())
            menu->matchingCancle_Btn(0);
        return;
    case 'n':
        m_bAdsDisabled = flag;
        return;
    case 'o':
        return control().gameData_Save(eSaveKind_Agree, 1);
    case 'p':
        return receiveSignIn(flag);
    case 't':
        return closeInvitation();
    case 'u':
        if (control().m_nGameKind != eGameKind_Multiplay && control().m_nGameKind != eGameKind_MainMenu)
            return;
        // The flag says that the link to the server failed on this side. A send refused after that says nothing new.
        if (flag)
            return replaceMatchEvents(eMatchMsg_Disconnected, kOwnConnectionLost);
        // Only the front of the queue is checked. If 'u' comes with the flag and then without it,
        // the second is ignored while the first still waits there.
        if (!m_pMessageStackArray.empty() && m_pMessageStackArray.front().m_nMsgId == eMatchMsg_Disconnected &&
            m_pMessageStackArray.front().m_nValue == kOwnConnectionLost)
            return;
        return ReceiveMessageHandler(eMatchMsg_Disconnected);
    case 'y':
        m_bMatchFound = true;
        return;
    }
}

void hNetworkMessage::ReceiveIntMessage(char letter, int value1, int value2, int value3) {
    // Case matters: 'C' and 'D' come from the opponent, while 'c' and 'd' concern the rewarded
    // video. Unknown letters are ignored.
    switch (letter) {
    case 'C':
    case 'D':
    case 'F':
        return receivePeerValues(letter, value1, value2);
    // The id itself travels as a PlayId text. When that was posted first, recvMsgUpdate has stored
    // it before this letter is handled.
    case 'N':
        return ReceivePlayId();
    case 'c':
        if (!control().m_bNoAds)
            m_bRewardAdReady = true;
        return;
    case 'd':
        return receiveRewardAd();
    case 'r':
        return control().receiveCloudResult(value1, value2, value3);
    case 'v':
        return receiveRubyGift(value1);
    case 'w':
        return control().addRuby(kFreeRubies);
    }
}

// ---- Signing in.

void hNetworkMessage::receiveSignIn(bool signedIn) {
    // Before launch only the latest result is remembered; m_bSignedIn and the sign-in step stay as
    // they are.
    if (!m_bLaunched) {
        m_nLoginState = signedIn ? eLogin_EarlySuccess : eLogin_EarlyFailure;
        return;
    }
    m_bSignedIn = signedIn;
    control().setGPGstep(signedIn ? eGpgStep_SignedIn : eGpgStep_Failed);
}

void hNetworkMessage::checkinitLogin() {
    // Only the first call does anything. The flag must be set before receiveSignIn is called
    // below, which would otherwise store the early result again instead of applying it.
    if (std::exchange(m_bLaunched, true))
        return;
    if (m_nLoginState == eLogin_BeforeLaunch)
        m_nLoginState = eLogin_Launched;
    else
        receiveSignIn(m_nLoginState == eLogin_EarlySuccess);
}

void hNetworkMessage::ReceivePlayId() {
    if (m_strPlayId.empty())
        return control().setGPGstep(eGpgStep_Failed);

    // Another account is stored on this device. With "A" stored and "B" arriving, "B" is saved and
    // the cloud game is loaded; the step and the message at the end are skipped on this path.
    if (!control().m_strAccountId.empty() && control().m_strAccountId != m_strPlayId) {
        control().saveUserNameData(m_strPlayId, true);
        return control().cloudLoadGame();
    }
    control().setGPGstep(eGpgStep_PlayerId);
    // A game without an account takes on this id. If the stored id is the same, nothing needs
    // saving.
    if (control().m_strAccountId.empty())
        control().saveUserNameData(m_strPlayId, false);
    JniMessage(eJni_PlayIdDone);
}

// ---- Gifts and lists.

void hNetworkMessage::receiveRubyGift(int rubies) {
    // 0 still counts as a gift and shows the toast. From -1 down there is none, and the main menu
    // says so if it is running.
    if (rubies > kNoGift) {
        setToastMsg(giftToast(m_nLanguage));
        control().addRuby(rubies);
    } else if (MainMenuScene* menu = runningMainMenu()) {
        menu->setNoRewardLayer();
    }
}

void hNetworkMessage::RiceiveEnemyBlockPos(std::string_view list) {
    // Each list replaces the one before: "3,5,8" leaves exactly 3, 5 and 8.
    m_pEnemyBlockArray.clear();
    for (const std::string_view item : parse::split(list, ','))
        m_pEnemyBlockArray.push_back(parse::toInt(item));
}

void hNetworkMessage::RiceiveInappList(std::string_view list) {
    const std::vector<std::string_view> labels = parse::split(list, '|');
    // Labels belong to products by position. An empty label keeps the product's present text,
    // which is "BUY" from init until a price comes, and labels after the tenth are ignored.
    for (std::size_t product = 0; product < std::min(labels.size(), m_strInappPrice.size()); ++product)
        if (!labels[product].empty())
            m_strInappPrice[product] = labels[product];
}
