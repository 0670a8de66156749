#pragma once

#include "engine/Ref.h"

#include <cstdint>
#include <string>

// Decides whether a Korean player must accept the terms and the privacy policy, and watches for a new version of them.
class AgreeManager : public engine::Ref {
public:
    static AgreeManager* getInstance();
    static void closeInstance();

    // Called once, at launch. Also starts the version check when one is due.
    bool is_AgreeSceneView();
    void cdn_connect();
    // Takes the published version document.
    void json_proc(const std::string& text);
    // Records that the player has agreed.
    void cdn_data_save();
    std::string get_nowTimeString() const;

    // Without a policy host the Java side gets an empty address, and tells the player that there is no page.
    void click_service_policy() const;
    void click_personal_policy() const;

private:
    enum class CdnState : std::uint8_t { NoReply, Replied, AgreedFirst };

    void compareWithAgreed() const;
    void openPolicyPage(const char* page) const;

    static inline engine::RefPtr<AgreeManager> m_Instance;

    std::string m_strPackage;
    std::string m_strOs;
    bool m_bAgreeView = false;
    // As stored at launch, and as published.
    int m_nPolicyVer = 0;
    int m_nChkDay = 0;
    int m_nCdnPolicyVer = 0;
    int m_nCdnChkDay = 0;
    std::int64_t m_nNowTime = 0; // the launch, in Unix seconds
    CdnState m_nCdnState = CdnState::NoReply;
};

// Empty when the Java side does not answer.
std::string agm_getDeviceLanguage();
std::string agm_getPackageName();
void agm_openUrl(const std::string& address);
