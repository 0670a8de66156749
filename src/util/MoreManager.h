#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Texture.h"
#include "util/Documents.h"
#include "util/Downloads.h"

#include <array>
#include <cstdint>
#include <functional>

enum VANT_OS : std::uint8_t { VANT_OS_AOS, VANT_OS_IOS };
enum VANT_IMGTYPE : std::uint8_t { VANT_IMGTYPE_WEBP, VANT_IMGTYPE_PNG };
enum VANT_SCREEN : std::uint8_t { VANT_SCREEN_ROW, VANT_SCREEN_COL };

// One promoted app.
struct _IconInfo {
    // While loading, 1 once the image is on disk. When the page is ready, 1 for an installed app.
    int nState = 0;
    // The address of the image, then its file.
    std::string strImgPath;
    std::string strPackage;
};

// One decoration of the page.
struct _EtcInfo {
    int nState = 0; // 1 once the image is on disk
    std::string strImgPath;
};

struct _MoreEtcImgInfo {
    std::string strBgImg;
    std::string strGotitImg;
    std::string strIconBackImg;
    std::string strMoreImg;
    std::string strStartImg;
    std::string strXImg;
};

// Loads the more-games page from the content host: the catalogue, this app's category, then the images. Any failure
// ends the load silently and leaves the page not ready.
class MoreManager : public engine::Ref {
public:
    static constexpr std::size_t kPageIcons = 12;
    using PageIcons = std::array<_IconInfo, kPageIcons>;

    static MoreManager* getInstance();
    static void closeInstance();

    // Starts over. Replies to an earlier load are dropped.
    void connect_cdn(VANT_OS os, VANT_IMGTYPE imageType, VANT_SCREEN screen, const std::string& appId,
                     const std::string& country);
    void connect_cdn_new(const std::string& address);
    // Take the catalogue and the category document.
    void setMoreJson_main(const std::string& text);
    void setMoreJson(const std::string& text);

    // Notes an installed app. It counts for every load that has yet to finish.
    void setPackagename(const std::string& package);

    // Whether the page is ready. The first answer of a load is yes only with the chance that the category sets.
    bool isMoreViewOk();
    // Twelve apps in random order. Leaves both outputs alone unless the page is ready.
    void getIconlist(PageIcons& icons, _MoreEtcImgInfo& decorations) const;
    VANT_SCREEN getScreen() const { return m_nScreen; }
    // The decorations, in the order of _MoreEtcImgInfo.
    enum Decoration : std::size_t { kBackground, kGotit, kFrame, kMore, kStart, kClose };
    // A decoration's own size, and the size at which it is decoded: no larger than its place on the screen, so that
    // the host cannot make the page cost more than an honest one. Icons are decoded no larger than the frame.
    struct Place {
        engine::Size own;
        engine::Size decoded;
    };
    using Places = std::array<Place, util::kDecorationCount>;
    // Where each decoration goes, in pixels of the screen, as the page lays them out: no picture is decoded larger.
    using ScreenPlaces = std::array<engine::Size, util::kDecorationCount>;
    // Before a load: what the readiness check asks for the places. Without it, no page is ever ready.
    void setPlacesOnScreen(std::function<ScreenPlaces()> places) { m_fnPlacesOnScreen = std::move(places); }
    // While the page is ready.
    static Place placeOf(Decoration decoration);
    static engine::Size iconBox() { return placeOf(kFrame).decoded; }

    static void parse(std::vector<std::string>& pieces, const std::string& text, char delimiter);
    static bool is_exist_file(const std::string& path);

    // What the readiness check finds, away from the engine thread.
    struct Verdict;

private:
    // Whether a reply of that load is still wanted.
    static bool isCurrent(const engine::WeakRef<MoreManager>& self, int load);
    util::TextCallback forThisLoad(util::TextCallback callback);
    void setEtcProc(std::size_t index);
    void obtainImage(const std::string& address);
    void imageArrived(const std::string& address, const std::string& file);
    void package_install_check();
    void takeVerdict(Verdict verdict);

    static inline engine::RefPtr<MoreManager> m_Instance;

    VANT_OS m_nOs = VANT_OS_AOS;
    VANT_SCREEN m_nScreen = VANT_SCREEN_COL;
    std::int16_t m_nRate = util::kDefaultRate; // percent
    bool m_bViewReady = false;
    bool m_bFirstCheck = true;
    std::size_t m_nIconReadyCount = 0;
    std::size_t m_nEtcReadyCount = 0;
    std::string m_strImgExt;
    std::string m_strAppId;
    std::string m_strCountry;
    std::vector<_IconInfo> m_vecIconInfo;
    std::vector<std::string> m_vecInstallPackage;

    int m_nLoad = 0;
    // The readiness check changes what the icons' states mean, so nothing of this load may follow it.
    bool m_bLoadEnded = false;
    util::ImageFolder m_images{util::ImageList::MoreGames};
    Places m_places;
    std::function<ScreenPlaces()> m_fnPlacesOnScreen;
    // The page's pictures, decoded while it became ready, and kept cached for it.
    std::vector<engine::RefPtr<engine::Texture>> m_vecPrepared;
};
