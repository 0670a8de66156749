/*
 * Decides at launch whether a Korean player must agree to the policies, and keeps the agreed
 * version, the days between checks and the time of the last check in the settings store.
 * `is_AgreeSceneView` must run first: it fills the fields that the saving and the policy links
 * use, and may start a fetch. The reply and the player's OK can come in either order, and
 * `m_nCdnState` records which was first.
 */
#include "util/AgreeManager.h"

#include "core/Days.h"
#include "core/GameSettings.h"
#include "core/Parsing.h"
#include "engine/Clock.h"
#include "engine/SettingsStore.h"
#include "util/Ascii.h"
#include "util/Documents.h"
#include "util/Downloads.h"
#include "util/JavaClass.h"

#include <fmt/core.h>

#include <limits>

using namespace engine;

namespace {

constexpr util::JavaClass kJava{"com/vantiro/util/AgreeManager"};

constexpr char kSaveTimeKey[] = "AGREE_SAVETIME";
constexpr char kVersionKey[] = "POLICY_VER";
constexpr char kCheckDaysKey[] = "CDN_CHKDAY";

// What the player has agreed to when the published version is unknown.
constexpr int kBuiltInVersion = 20220101;

// Toward zero. A saved time far before 1970 gives the most days rather than wrapping round.
std::int64_t daysBetween(std::int64_t earlier, std::int64_t later) {
    // The difference overflows only when the two times lie far apart on opposite sides of 0, so
    // the sign of `earlier` tells which limit to use. Short of that, 172799 seconds count as 1
    // day.
    std::int64_t seconds = 0;
    if (__builtin_sub_overflow(later, earlier, &seconds))
        seconds = earlier < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return seconds / days::kSecondsPerDay;
}

} // namespace

std::string agm_getDeviceLanguage() {
    return kJava.getText("agm_getLanguage");
}

std::string agm_getPackageName() {
    return kJava.getText("agm_getPackage");
}

void agm_openUrl(const std::string& address) {
    kJava.sendText("agm_openUrl", address);
}

AgreeManager* AgreeManager::getInstance() {
    if (!m_Instance)
        m_Instance = RefPtr<AgreeManager>::adopt(new AgreeManager);
    return m_Instance;
}

// The next `getInstance` starts with a fresh object, so `is_AgreeSceneView` has to fill it again.
void AgreeManager::closeInstance() {
    m_Instance = nullptr;
}

bool AgreeManager::is_AgreeSceneView() {
    if (!util::beginsWith(agm_getDeviceLanguage(), "ko"))
        return false;

    m_strPackage = agm_getPackageName();
    m_strOs = "aos";
    m_nCdnState = CdnState::NoReply;
    m_nNowTime = clock::now();
    m_nPolicyVer = store::getInteger(kVersionKey);
    m_nChkDay = store::getInteger(kCheckDaysKey);
    const std::int64_t savedTime = parse::toLong(store::getString(kSaveTimeKey));

    // Only a time that reads as 0 counts as none; one before 1970 is long past, and so asks for a check.
    m_bAgreeView = m_nChkDay == 0 || m_nPolicyVer == 0 || savedTime == 0;
    // With 7 check days, a check 6 days and 23 hours old counts as 6 and is left alone; at 7 full
    // days a fetch starts. The reply does not alter the returned answer.
    if (m_bAgreeView || m_nChkDay <= daysBetween(savedTime, m_nNowTime))
        cdn_connect();
    return m_bAgreeView;
}

void AgreeManager::cdn_connect() {
    // The weak reference lets a reply that arrives after `closeInstance` be dropped instead of
    // reaching a deleted object.
    util::fetchFromContentHost("/policy_ver_check/policy.json", [self = WeakRef(this)](const std::string& text) {
        if (self)
            self->json_proc(text);
    });
}

void AgreeManager::json_proc(const std::string& text) {
    const std::optional<util::Policy> policy = util::readPolicy(text);
    // An unreadable reply leaves state and saved time untouched, so a check that was due stays due
    // at the next launch.
    if (!policy)
        return;
    m_nCdnPolicyVer = policy->version;
    m_nCdnChkDay = policy->checkDays;

    // After AgreedFirst the reply is not compared: the built-in version stays stored until a later
    // check finds the difference. While the agreement screen is due there is nothing to compare
    // either, as `cdn_data_save` will store the new values.
    if (m_nCdnState == CdnState::NoReply) {
        m_nCdnState = CdnState::Replied;
        if (!m_bAgreeView)
            compareWithAgreed();
    }
    store::setString(kSaveTimeKey, get_nowTimeString());
}

// A new version does not interrupt this run: forgetting the agreed one brings the screen up at the next launch.
void AgreeManager::compareWithAgreed() const {
    // 0 is what `is_AgreeSceneView` reads as no agreement. The check days can wait here, since
    // agreeing again writes both.
    if (m_nCdnPolicyVer != m_nPolicyVer)
        store::setInteger(kVersionKey, 0);
    else if (m_nCdnChkDay != m_nChkDay)
        store::setInteger(kCheckDaysKey, m_nCdnChkDay);
}

void AgreeManager::cdn_data_save() {
    const bool replied = m_nCdnState == CdnState::Replied;
    // Once a reply has come, `json_proc` has saved the time already. Without one it is saved here,
    // and the built-in values stand in for the published ones.
    if (!replied) {
        m_nCdnState = CdnState::AgreedFirst;
        store::setString(kSaveTimeKey, get_nowTimeString());
    }
    store::setInteger(kVersionKey, replied ? m_nCdnPolicyVer : kBuiltInVersion);
    store::setInteger(kCheckDaysKey, replied ? m_nCdnChkDay : util::kDefaultCheckDays);
}

// Gives the time read in `is_AgreeSceneView`, not the moment of the call, so check intervals count
// from the launch.
std::string AgreeManager::get_nowTimeString() const {
    return std::to_string(m_nNowTime);
}

void AgreeManager::click_service_policy() const {
    openPolicyPage("terms");
}

void AgreeManager::click_personal_policy() const {
    openPolicyPage("personal");
}

// The package and system names are filled by `is_AgreeSceneView` on Korean devices only, which is
// why the language can be fixed.
void AgreeManager::openPolicyPage(const char* page) const {
    const std::string& host = GameSettings::current().policyHost;
    const std::string path = fmt::format("/{}?game={}&lang=ko&os={}", page, m_strPackage, m_strOs);
    agm_openUrl(host.empty() ? "" : httpsUrl(host, path));
}
