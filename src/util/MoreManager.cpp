#include "util/MoreManager.h"

#include "core/Parsing.h"
#include "engine/Clock.h"
#include "engine/Files.h"
#include "engine/ImageFile.h"

#include <algorithm>
#include <random>

using namespace engine;

namespace {

// Of all images of a load together; enough for 120 icons of 512 x 512. They are decoded within one frame, and a few
// kilobytes can unpack into a huge picture, so without a limit the host could freeze the game at every launch.
constexpr double kMostPixels = 33e6;

// In the order of _MoreEtcImgInfo.
std::array<_EtcInfo, util::kDecorationCount> g_etcInfo;

util::EntryKeys entryKeys(VANT_OS os) {
    if (os == VANT_OS_IOS)
        return {"iOS_APPID", "IMG_URL", "IOS_ALLOW_CONTRY_CODE", "IOS_DENY_CONTRY_CODE"};
    return {"AOS_PACKAGE", "IMG_URL", "AOS_ALLOW_CONTRY_CODE", "AOS_DENY_CONTRY_CODE"};
}

// A generator of its own: seeding the shared one with the time would make the game's draws predictable.
std::mt19937 generatorOfThisSecond() {
    return std::mt19937(static_cast<std::uint32_t>(clock::now()));
}

bool contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::ranges::find(texts, text) != texts.end();
}

// Returns how many of the images were waiting for this address.
template <class Images>
std::size_t markOnDisk(Images& images, const std::string& address, const std::string& file) {
    std::size_t marked = 0;
    for (auto& image : images) {
        if (image.nState == 0 && image.strImgPath == address) {
            image.nState = 1;
            image.strImgPath = file;
            ++marked;
        }
    }
    return marked;
}

bool decodesWithin(const std::string& file, double& pixelsLeft) {
    const std::optional<Size> size = image::measure(file);
    if (!size)
        return false;
    pixelsLeft -= size->width * size->height;
    return pixelsLeft >= 0 && image::decode(file);
}

// Stops at the first file that is no picture, or one too many, and deletes it, so that the next load fetches it again.
template <class Images>
bool verifyOnDisk(Images& images, double& pixelsLeft) {
    for (auto& entry : images) {
        if (!decodesWithin(files::read(entry.strImgPath).value_or(""), pixelsLeft)) {
            files::remove(std::exchange(entry.strImgPath, {}));
            return false;
        }
    }
    return true;
}

} // namespace

MoreManager* MoreManager::getInstance() {
    if (!m_Instance)
        m_Instance = RefPtr<MoreManager>::adopt(new MoreManager);
    return m_Instance;
}

void MoreManager::closeInstance() {
    m_Instance = nullptr;
    g_etcInfo = {};
}

void MoreManager::connect_cdn(VANT_OS os, VANT_IMGTYPE imageType, VANT_SCREEN screen, const std::string& appId,
                              const std::string& country) {
    ++m_nLoad;
    m_nRate = util::kDefaultRate;
    m_bViewReady = m_bLoadEnded = false;
    m_bFirstCheck = true;
    m_nIconReadyCount = m_nEtcReadyCount = 0;
    m_vecIconInfo.clear();
    m_vecRequested.clear();
    g_etcInfo = {};

    m_strImgExt = imageType == VANT_IMGTYPE_PNG ? ".png" : ".webp";
    m_nOs = os;
    m_nScreen = screen;
    m_strAppId = appId;
    m_strCountry = country;
    util::fetchFromContentHost("/moregame/main.json",
                               forThisLoad([this](const std::string& text) { setMoreJson_main(text); }));
}

util::TextCallback MoreManager::forThisLoad(util::TextCallback callback) {
    return [self = WeakRef(this), load = m_nLoad, callback = std::move(callback)](const std::string& text) {
        if (self && self->m_nLoad == load)
            callback(text);
    };
}

void MoreManager::setMoreJson_main(const std::string& text) {
    if (const std::optional<std::string> address = util::readCatalogue(text, m_strAppId))
        connect_cdn_new(*address);
}

void MoreManager::connect_cdn_new(const std::string& address) {
    util::fetchDocument(address, forThisLoad([this](const std::string& text) { setMoreJson(text); }));
}

void MoreManager::setMoreJson(const std::string& text) {
    const char* backgroundKey = m_nScreen == VANT_SCREEN_ROW ? "BG_IMG_URL_ROW" : "BG_IMG_URL_COL";
    const std::optional<util::Category> category =
        util::readCategory(text, {m_strAppId, m_strCountry}, entryKeys(m_nOs), backgroundKey);
    if (!category)
        return;

    m_nRate = static_cast<std::int16_t>(category->rate);
    for (std::size_t i = 0; i < category->decorations.size(); ++i) {
        g_etcInfo[i].strImgPath = category->decorations[i];
        setEtcProc(i);
    }
    if (category->decorations.size() == g_etcInfo.size())
        loadIcons(category->apps);
}

void MoreManager::setEtcProc(std::size_t index) {
    const std::string address = g_etcInfo[index].strImgPath += m_strImgExt;
    obtainImage(address);
}

void MoreManager::loadIcons(const std::vector<util::PromotedApp>& apps) {
    // The list is whole before the first image counts, or the page would be ready after any twelve.
    for (const util::PromotedApp& app : apps)
        m_vecIconInfo.push_back({0, app.image + m_strImgExt, app.id});
    for (const util::PromotedApp& app : apps)
        obtainImage(app.image + m_strImgExt);
}

void MoreManager::obtainImage(const std::string& address) {
    const std::optional<std::string> onDisk = util::imageFileFor(address, m_strImgExt);
    if (onDisk && is_exist_file(*onDisk)) {
        imageArrived(address, *onDisk);
    } else if (!contains(m_vecRequested, address)) {
        m_vecRequested.push_back(address);
        util::downloadImage(address, m_strImgExt,
                            forThisLoad([this, address](const std::string& file) { imageArrived(address, file); }));
    }
}

void MoreManager::imageArrived(const std::string& address, const std::string& file) {
    if (m_bLoadEnded)
        return;
    m_nEtcReadyCount += markOnDisk(g_etcInfo, address, file);
    m_nIconReadyCount += markOnDisk(m_vecIconInfo, address, file);
    package_install_check();
}

void MoreManager::package_install_check() {
    if (m_nEtcReadyCount != g_etcInfo.size() || m_nIconReadyCount < kPageIcons ||
        m_nIconReadyCount != m_vecIconInfo.size())
        return;

    m_bLoadEnded = true;
    double pixelsLeft = kMostPixels;
    m_bViewReady = verifyOnDisk(g_etcInfo, pixelsLeft) && verifyOnDisk(m_vecIconInfo, pixelsLeft);
    for (_IconInfo& icon : m_vecIconInfo)
        icon.nState = contains(m_vecInstallPackage, icon.strPackage);
}

void MoreManager::setPackagename(const std::string& package) {
    m_vecInstallPackage.push_back(package);
}

bool MoreManager::isMoreViewOk() {
    if (!std::exchange(m_bFirstCheck, false))
        return m_bViewReady;
    std::mt19937 generator = generatorOfThisSecond();
    return m_bViewReady && std::uniform_int_distribution(0, 99)(generator) < m_nRate;
}

void MoreManager::getIconlist(PageIcons& icons, _MoreEtcImgInfo& decorations) const {
    if (!m_bViewReady)
        return;
    decorations = {g_etcInfo[0].strImgPath, g_etcInfo[1].strImgPath, g_etcInfo[2].strImgPath,
                   g_etcInfo[3].strImgPath, g_etcInfo[4].strImgPath, g_etcInfo[5].strImgPath};

    std::vector<_IconInfo> shuffled = m_vecIconInfo;
    std::ranges::shuffle(shuffled, generatorOfThisSecond());
    std::copy_n(shuffled.begin(), kPageIcons, icons.begin());
}

void MoreManager::parse(std::vector<std::string>& pieces, const std::string& text, char delimiter) {
    for (const std::string_view piece : ::parse::split(text, delimiter))
        pieces.emplace_back(piece);
}

bool MoreManager::is_exist_file(const std::string& path) {
    return files::exists(path);
}
