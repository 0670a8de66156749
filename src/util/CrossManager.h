#pragma once

#include "engine/Ref.h"
#include "engine/SettingsStore.h"
#include "util/Documents.h"
#include "util/Downloads.h"

enum Oriental_ { Oriental_Row, Oriental_Col };

// Cross-promotion lists and push topics, with all their state in the settings store. This game only starts it, which
// counts the launch and notes the device's country and language.
class CrossManager : public engine::Ref {
public:
    static CrossManager* getInstance();
    static void purgeCrossManager();
    bool init();
    // What the Java side passes at the start. None of it is used.
    void setCrossKind(const std::string&, const std::string&, const std::string&, int, const std::string&,
                      const std::string&, int) {}

    // Store the apps of a promotion list, when one is due, and of a notice list; and download their images.
    void setCrossJson(const std::string& text);
    void setCrossCDNJson(const std::string& text);
    bool getCrossCDNEnable() const { return m_bCrossCDNEnable; }
    // Switching off also forgets the stored list.
    void setCrossCDNEnable(bool enable);

    // Subscribes at the first call, and later follows a change of language.
    void checkPushTopic();
    void setPushTopic(bool on);

    static void parse(std::vector<std::string>& pieces, const std::string& text, char delimiter);

    // The entries of the stored list, from 0; "empty" where there is none.
    std::string getCrossUrl(int index) const;
    void setCrossUrl(int index, const std::string& address);
    std::string getCrossPackage(int index) const;
    void setCrossPackage(int index, const std::string& id);

    // "col" or "row".
    std::string getCrossCDNOrientation() const;
    void setCrossCDNOrientation(Oriental_ orientation);

    // The launches so far, the device and this app.
    int getPlayCnt() const { return engine::store::getInteger("CDN_CROSS_PLCNT"); }
    void setPlayCnt(int value) { engine::store::setInteger("CDN_CROSS_PLCNT", value); }
    std::string getCountry() const { return engine::store::getString("CDN_CROSS_COUNTRY"); }
    void setCountry(const std::string& text) { engine::store::setString("CDN_CROSS_COUNTRY", text); }
    std::string getLanguage() const { return engine::store::getString("CDN_CROSS_LANG"); }
    void setLanguage(const std::string& text) { engine::store::setString("CDN_CROSS_LANG", text); }
    std::string getAID() const { return engine::store::getString("CDN_CROSS_APPID"); }
    void setAID(const std::string& text) { engine::store::setString("CDN_CROSS_APPID", text); }

    // The stored list: whether there is one, its length and the entry to show next.
    bool getCrossOn() const { return engine::store::getBool("CDN_CROSS_ON"); }
    void setCrossOn(bool on) { engine::store::setBool("CDN_CROSS_ON", on); }
    int getCrossCnt() const { return engine::store::getInteger("CDN_CROSS_CNT"); }
    void setCrossCnt(int value) { engine::store::setInteger("CDN_CROSS_CNT", value); }
    int getCrossIndex() const { return engine::store::getInteger("CDN_CROSS_IDX"); }
    void setCrossIndex(int value) { engine::store::setInteger("CDN_CROSS_IDX", value); }

    // The members of a list entry that hold its id and its image address, and the extension without its dot.
    std::string getCrossOs() const { return engine::store::getString("CDN_CROSS_OS"); }
    void setCrossOs(const std::string& text) { engine::store::setString("CDN_CROSS_OS", text); }
    std::string getCrossSize() const { return engine::store::getString("CDN_CROSS_SIZE"); }
    void setCrossSize(const std::string& text) { engine::store::setString("CDN_CROSS_SIZE", text); }
    std::string getCrossImgExt() const { return engine::store::getString("CDN_CROSS_IMGEXT"); }
    void setCrossImgExt(const std::string& text) { engine::store::setString("CDN_CROSS_IMGEXT", text); }

    // Pacing: launches before the first promotion, then lists between two promotions and lists since the last.
    int getCDNCrossStartPlayCnt() const { return engine::store::getInteger("CDN_CROSS_START_CNT"); }
    void setCDNCrossStartPlayCnt(int value) { engine::store::setInteger("CDN_CROSS_START_CNT", value); }
    bool getCDNCrossStartOn() const { return engine::store::getBool("CDN_CROSS_START_ON"); }
    void setCDNCrossStartOn(bool on) { engine::store::setBool("CDN_CROSS_START_ON", on); }
    int getCDNCrossDelayPlayCnt() const { return engine::store::getInteger("CDN_CROSS_DELAY_CNT"); }
    void setCDNCrossDelayPlayCnt(int value) { engine::store::setInteger("CDN_CROSS_DELAY_CNT", value); }
    int getCDNCrossSkipPlayCnt() const { return engine::store::getInteger("CDN_CROSS_SKIP_CNT"); }
    void setCDNCrossSkipPlayCnt(int value) { engine::store::setInteger("CDN_CROSS_SKIP_CNT", value); }

    // Push notices: wanted, the topic subscribed to, registered once, the app's name in the Korean toasts.
    bool getNotiOn() const { return engine::store::getBool("CDN_CROSS_NOTION", true); }
    void setNotiOn(bool on) { engine::store::setBool("CDN_CROSS_NOTION", on); }
    std::string getNotiOnLang() const { return engine::store::getString("CDN_CROSS_NOTION_LANG"); }
    void setNotiOnLang(const std::string& text) { engine::store::setString("CDN_CROSS_NOTION_LANG", text); }
    bool getNotiRegEnd() const { return engine::store::getBool("CDN_CROSS_NOTIREGEND"); }
    void setNotiRegEnd(bool on) { engine::store::setBool("CDN_CROSS_NOTIREGEND", on); }
    std::string getNotiOnKoreanAppname() const { return engine::store::getString("CDN_CROSS_NOTION_KOAPPNAME"); }
    void setNotiOnKoreanAppname(const std::string& text) {
        engine::store::setString("CDN_CROSS_NOTION_KOAPPNAME", text);
    }

private:
    bool advancePacing(const util::Promotion& promotion);
    void storeList(const std::vector<util::PromotedApp>& apps);

    bool isKorean() const;
    std::string deviceTopic() const;
    void toastPushChoice(bool on) const;

    static inline engine::RefPtr<CrossManager> m_Instance;

    bool m_bCrossCDNEnable = false;
    util::ImageFolder m_images{util::ImageList::CrossPromotion};
};

// The getters give an empty text when the Java side does not answer.
std::string cross_getDeviceCountry();
std::string cross_getDeviceLanguage();
void cross_setSubscribeTopic(const std::string& topic);
void cross_setUnsubscribeTopic(const std::string& topic);
void cross_toast(const std::string& text);
void cross_goMarketApp(int market, const std::string& id);
void cross_sendAnalytics(const std::string& event, const std::string& value);
