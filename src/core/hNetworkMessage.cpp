/*
 * Starts the bridge and carries requests from the game to static methods of one Java class.
 * JniMessage first filters ads and turns match codes over to the network side, and what remains
 * goes through callJava. init also sets up both players and the language before the regular tick
 * begins.
 */
#include "core/hNetworkMessage.h"

#include "core/Parsing.h"
#include "core/PeerFrames.h"
#include "core/SaveFiles.h"
#include "core/hGameControl.h"
#include "engine/Text.h"
#include "java/Java.h"

namespace {

constexpr const char* kBridgeClass = "com/vantiro/korvane2/NetworkJNI";
constexpr const char* kTakesText = "(Ljava/lang/String;)V";

constexpr float kInboundTickSeconds = 0.1f;
// These limits count bytes, not characters. A Korean syllable takes three, so 42 of them (126
// bytes) fit into 127.
constexpr std::size_t kMaxTextBytes = 127;
constexpr std::size_t kMaxSnapshotNameBytes = 255;

// Indexed by m_nLanguage, so the order must be that of _language.
constexpr const char* kLanguageTags[kLanguageCount] = {"en", "ko",    "ja", "zh-TW", "es", "ru", "pt", "de",
                                                       "fr", "zh-CN", "it", "th",    "id", "vi", "hi", "tr"};

// The arguments must match the signature in number, type and order; "(III)V" stands for three
// integers and no result.
void callJava(const char* method, const char* signature, std::vector<java::Value> arguments) {
    java::call({kBridgeClass, method, signature, std::move(arguments)});
}

std::string cut(const std::string& text, std::size_t maxBytes = kMaxTextBytes) {
    return std::string(parse::cutUtf8(text, maxBytes));
}

bool showsAd(int code) {
    return code == eJni_AdMidShow || code == eJni_AdBannerShow || code == eJni_Interstitial || code == eJni_RewardAd;
}

// The first test relies on the order of the enum: a code placed between eJni_PeerNation and
// eJni_PeerRematch is queued for the opponent and does not reach Java.
bool isForPeer(int code) {
    return (code >= eJni_PeerNation && code <= eJni_PeerRematch) || code == eJni_PeerLeave || code == eJni_PeerTimeOut;
}

std::unique_ptr<MultiPlayerInfo> createPlayer(const char* name) {
    return std::make_unique<MultiPlayerInfo>(MultiPlayerInfo{.m_pNation = peer::kUnknownCountry, .m_pName = name});
}

} // namespace

bool hNetworkMessage::init() {
    m_strInappPrice.fill("BUY");
    m_pMyInfo = createPlayer("Me");
    m_pEnemyInfo = createPlayer("Opponent");
    // Needs both players, because setLanguage may write their names.
    setLanguage(eLanguage_English);
    schedule(&hNetworkMessage::recvMsgUpdate, kInboundTickSeconds);

    // The first screen needs the language. Integer messages wait for the first tick, when the saves are loaded.
    std::unique_lock lock(m_mtxInbound);
    // Taken under the lock but handled after it is released, since a handler that posts a message
    // would otherwise block on the same mutex.
    const std::deque<tInboundMessage> early = std::exchange(m_listInbound, {});
    lock.unlock();
    handleInbound(early);
    return true;
}

void hNetworkMessage::JniMessage(int code, int value, int value2) {
    // m_bNoAds drops all four ad codes, an active VIP only the interstitial. This comes before the
    // count below, so a dropped interstitial is not counted.
    if ((control().m_bNoAds && showsAd(code)) || (code == eJni_Interstitial && control().isVipActive()))
        return;
    if (isForPeer(code))
        return queuePeerMessage({code, value, value2});
    if (code == eJni_MultiQuickStart)
        return doMultiQuickStart();

    if (code == eJni_Interstitial)
        control().countAccrue(eAccrue_Interstitials);
    callJava("doJniMessage", "(III)V", {code, value, value2});
}

void hNetworkMessage::setToastMsg(const std::string& text) {
    if (!text.empty())
        callJava("doMsgToast", kTakesText, {cut(text)});
}

void hNetworkMessage::sendStringMessage(int id, const std::string& text) {
    if (!text.empty())
        callJava("doStringMessage", "(ILjava/lang/String;)V", {id, text});
}

void hNetworkMessage::analytics_ScreenName(const std::string& name) {
    callJava("doAnalytics_ScreenName", kTakesText, {cut(name)});
}

void hNetworkMessage::moregameCall(const std::string& id) {
    if (!id.empty())
        callJava("doGameCall", kTakesText, {cut(id)});
}

void hNetworkMessage::savedGame_SaveInfo(_savedGameKind kind, std::string name, const std::string& path) {
    // The date snapshot keeps one name for every data version; other names get the suffix from
    // version 2 on.
    if (name != save::kCloudDateSnapshot && control().m_nDataVersion >= 2)
        name += "v2";
    // The path is never cut: a shorter one would name another file.
    callJava("doSaveGame_SaveInfo", "(ILjava/lang/String;Ljava/lang/String;)V",
             {int{kind}, cut(name, kMaxSnapshotNameBytes), save::withAccount(path, control().m_strAccountId)});
}

void hNetworkMessage::setLanguage(int language) {
    // Both -1 and kLanguageCount end up as English, which keeps m_nLanguage usable as an array
    // index.
    m_nLanguage = language >= 0 && language < kLanguageCount ? language : eLanguage_English;
    engine::text::setLanguage(kLanguageTags[m_nLanguage]);
    if (m_nLanguage == eLanguage_Japanese) {
        m_pMyInfo->m_pName = "私";
        m_pEnemyInfo->m_pName = "相手";
    }
}
