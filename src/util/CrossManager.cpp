/*
 * Keeps cross-promotion lists and push topics in the settings store and acts on the device through
 * calls to Java. A document is read into apps, a promotion must also pass the pacing counters, and
 * the result then replaces the stored list before missing images are fetched. The push topic is
 * derived from the language that init stores, so a change of language is seen only after a new
 * instance has been made.
 */
#include "util/CrossManager.h"

#include "core/Parsing.h"
#include "engine/Clock.h"
#include "engine/Files.h"
#include "util/Ascii.h"
#include "util/Downloads.h"
#include "util/JavaClass.h"
#include "util/MoreManager.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>

using namespace engine;

namespace {

constexpr util::JavaClass kJava{"com/vantiro/util/CrossManager"};

constexpr char kUrlKeyPrefix[] = "CDN_CROSS_URL";
constexpr char kPackageKeyPrefix[] = "CDN_CROSS_PACKAGE";
constexpr char kOrientationKey[] = "CDN_CROSS_SCREEN_ORIENTAL";
constexpr char kNoEntry[] = "empty";

// Shared by all devices that are not Korean.
constexpr char kOtherTopic[] = "notion_other";

// The first prefix that the language begins with gives the topic's code.
constexpr auto kTopicCodes = std::to_array<std::pair<const char*, const char*>>({
    {"ko", "ko"},       {"ja", "ja"},       {"es", "es"},         {"ru", "ru"},    {"pt", "pt"},
    {"de", "de"},       {"fr", "fr"},       {"it", "it"},         {"th", "th"},    {"vi", "vi"},
    {"hi", "hi"},       {"tr", "tr"},       {"in", "in"},         {"id", "in"},    {"zh_TW", "zh_tw"},
    {"zh_HK", "zh_tw"}, {"zh-hk", "zh_tw"}, {"zh-hant", "zh_tw"}, {"zh", "zh_cn"},
});

// The store's file is XML, which cannot hold control characters.
bool isStorable(const std::string& text) {
    // Bytes are taken as unsigned, since a signed char would make UTF-8 bytes above 127 negative
    // and reject them.
    return std::ranges::none_of(text, [](unsigned char c) { return c < ' '; });
}

} // namespace

std::string cross_getDeviceCountry() {
    return kJava.getText("cross_getCountry");
}

std::string cross_getDeviceLanguage() {
    return kJava.getText("cross_getLanguage");
}

void cross_setSubscribeTopic(const std::string& topic) {
    kJava.sendText("cross_setSubscribeTopic", topic);
}

void cross_setUnsubscribeTopic(const std::string& topic) {
    kJava.sendText("cross_setUnsubscribeTopic", topic);
}

void cross_toast(const std::string& text) {
    kJava.sendText("cross_makeToast", text);
}

void cross_goMarketApp(int market, const std::string& id) {
    kJava.send("cross_goMarketApp", "(ILjava/lang/String;)V", {market, id});
}

void cross_sendAnalytics(const std::string& event, const std::string& value) {
    kJava.send("cross_sendAnalytics", "(Ljava/lang/String;Ljava/lang/String;)V", {event, value});
}

CrossManager* CrossManager::getInstance() {
    // init runs once for each instance, so the first call after purgeCrossManager counts one more
    // launch and reads the country and language again.
    if (!m_Instance) {
        m_Instance = RefPtr<CrossManager>::adopt(new CrossManager);
        m_Instance->init();
    }
    return m_Instance;
}

void CrossManager::purgeCrossManager() {
    m_Instance = nullptr;
}

bool CrossManager::init() {
    m_bCrossCDNEnable = true;
    setPlayCnt(saturatedSum(getPlayCnt(), 1));
    setCountry(cross_getDeviceCountry());
    setLanguage(cross_getDeviceLanguage());
    return true;
}

void CrossManager::setCrossJson(const std::string& text) {
    const std::string country = getCountry();
    // A country stored as the text "null" is passed on as unknown, which drops the entries that
    // are restricted by country.
    const std::optional<util::Promotion> promotion =
        util::readPromotion(text, {getAID(), country == "null" ? "" : country},
                            {getCrossOs(), getCrossSize(), "ALLOW_CONTRY_CODE", "DENY_CONTRY_CODE"});
    // The order matters: a document that gives no promotion never reaches advancePacing, so it
    // does not count as a list.
    if (!promotion || !advancePacing(*promotion))
        return;
    // The skip count restarts only if a list is on after storing. Otherwise it stays at or above
    // the delay, and the next document is due again if its delay is the same.
    storeList(promotion->apps);
    if (getCrossOn())
        setCDNCrossSkipPlayCnt(0);
}

// Counts one more list and says whether a promotion is due.
bool CrossManager::advancePacing(const util::Promotion& promotion) {
    setCDNCrossStartPlayCnt(promotion.startPlayCount);
    setCDNCrossDelayPlayCnt(promotion.execPlayCount);
    if (getPlayCnt() < promotion.startPlayCount)
        return false;

    int skipped = getCDNCrossSkipPlayCnt();
    // The first list after the starting launches is due at once. With execPlayCount 3, skipped is
    // set to 3 and rises to 4, which is enough. After the reset to 0 the next two lists give 1 and
    // 2, and the third gives 3 and is due.
    if (!getCDNCrossStartOn()) {
        setCDNCrossStartOn(true);
        skipped = promotion.execPlayCount;
    }
    skipped = saturatedSum(skipped, 1);
    setCDNCrossSkipPlayCnt(skipped);
    return skipped >= promotion.execPlayCount;
}

// Notices bypass the pacing and leave its counters alone, but they overwrite the same stored
// entries as a promotion does.
void CrossManager::setCrossCDNJson(const std::string& text) {
    if (const std::optional<std::vector<util::PromotedApp>> apps = util::readNotices(text))
        storeList(*apps);
}

void CrossManager::storeList(const std::vector<util::PromotedApp>& apps) {
    // Without a stored extension this is a lone dot, which imageFileFor refuses: the entries are
    // still stored, but no image is fetched.
    const std::string extension = "." + getCrossImgExt();
    std::vector<std::pair<std::string, std::string>> images;
    int count = 0;
    for (const util::PromotedApp& app : apps) {
        // A skipped app leaves no gap, because count rises only for stored ones: if the second of
        // three is refused, the third gets index 1. The id needs no check here, as the readers
        // admit only plain names.
        if (!m_bCrossCDNEnable || !isStorable(app.image))
            continue;
        const std::string address = app.image + extension;
        setCrossUrl(count, address);
        setCrossPackage(count++, app.id);
        if (std::optional<std::string> file = util::imageFileFor(address, extension))
            images.emplace_back(address, std::move(*file));
    }
    if (count > 0)
        setCrossOn(true);
    // Entries of a longer earlier list remain in the store beyond this count, so it alone marks
    // where the current list ends.
    setCrossCnt(count);
    setCrossIndex(0);

    // The images of earlier lists that this one no longer names go.
    std::vector<std::string> wanted;
    for (const auto& image : images)
        wanted.push_back(image.second);
    // This must come before the downloads, because it opens the list that they are added to. If it
    // cannot note the file names, nothing is fetched.
    if (!m_images.startList(wanted))
        return;
    // A file that exists is not fetched again, so a changed picture needs a new name to reach the
    // device.
    for (const auto& [address, file] : images)
        if (!files::exists(file))
            m_images.download(address, file);
}

// The flag lives in memory only, and init sets it again. While it is off, storeList skips every
// app and so stores a count of 0.
void CrossManager::setCrossCDNEnable(bool enable) {
    m_bCrossCDNEnable = enable;
    if (enable)
        return;
    setCrossOn(false);
    setCrossCnt(0);
    setCrossIndex(0);
}

void CrossManager::checkPushTopic() {
    const std::string topic = deviceTopic();
    // The topic is recorded here because setPushTopic does not do it, and later calls compare
    // against this record.
    if (!getNotiRegEnd()) {
        setNotiRegEnd(true);
        setNotiOnLang(topic);
        setPushTopic(true);
        return;
    }

    const std::string previous = getNotiOnLang();
    if (util::sameText(previous, topic))
        return;
    // Going from Korean to Japanese leaves notion_ko and notion_other, then joins notion_ja and
    // notion_other. Going the other way, notion_other is left and not joined again.
    if (!previous.empty()) {
        cross_setUnsubscribeTopic(previous);
        cross_setUnsubscribeTopic(kOtherTopic);
    }
    setNotiOnLang(topic);
    // With notices off the new topic is still recorded, so the same change is not handled again at
    // the next call.
    if (getNotiOn()) {
        cross_setSubscribeTopic(topic);
        if (!isKorean())
            cross_setSubscribeTopic(kOtherTopic);
    }
}

void CrossManager::setPushTopic(bool on) {
    setNotiOn(on);
    // Both functions have the same signature, so one pointer serves the device's own topic and the
    // shared one alike.
    const auto change = on ? cross_setSubscribeTopic : cross_setUnsubscribeTopic;
    change(deviceTopic());
    if (isKorean())
        toastPushChoice(on);
    else
        change(kOtherTopic);
}

bool CrossManager::isKorean() const {
    return util::beginsWith(getLanguage(), "ko");
}

std::string CrossManager::deviceTopic() const {
    const std::string language = getLanguage();
    // The first match wins, so the longer Chinese prefixes must stand before the bare "zh":
    // "zh_TW" gives notion_zh_tw, while "zh_CN" falls through to notion_zh_cn. An empty or
    // unlisted language gives notion_en.
    const auto found =
        std::ranges::find_if(kTopicCodes, [&](const auto& entry) { return util::beginsWith(language, entry.first); });
    return fmt::format("notion_{}", found != kTopicCodes.end() ? found->second : "en");
}

void CrossManager::toastPushChoice(bool on) const {
    const char* message = on ? "푸시 수신동의가 처리되었습니다." : "푸시 수신거부가 처리되었습니다.";
    // tm_year counts from 1900 and tm_mon from 0, so January is 0 and prints as 01.
    const std::tm today = clock::localTime(clock::now());
    cross_toast(fmt::format("[{}] {} ({:02}-{:02}-{:02})", getNotiOnKoreanAppname(), message, today.tm_year + 1900,
                            today.tm_mon + 1, today.tm_mday));
}

void CrossManager::parse(std::vector<std::string>& pieces, const std::string& text, char delimiter) {
    MoreManager::parse(pieces, text, delimiter);
}

std::string CrossManager::getCrossUrl(int index) const {
    // The index is appended to the prefix, so entry 0 is stored under CDN_CROSS_URL0.
    return store::getString(kUrlKeyPrefix + std::to_string(index), kNoEntry);
}

void CrossManager::setCrossUrl(int index, const std::string& address) {
    store::setString(kUrlKeyPrefix + std::to_string(index), address);
}

std::string CrossManager::getCrossPackage(int index) const {
    return store::getString(kPackageKeyPrefix + std::to_string(index), kNoEntry);
}

void CrossManager::setCrossPackage(int index, const std::string& id) {
    store::setString(kPackageKeyPrefix + std::to_string(index), id);
}

std::string CrossManager::getCrossCDNOrientation() const {
    // An orientation that was never stored reads as "col"; any stored value other than
    // Oriental_Col gives "row".
    return store::getInteger(kOrientationKey, Oriental_Col) == Oriental_Col ? "col" : "row";
}

void CrossManager::setCrossCDNOrientation(Oriental_ orientation) {
    store::setInteger(kOrientationKey, orientation);
}
