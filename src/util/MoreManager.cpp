#include "util/MoreManager.h"

#include "core/Parsing.h"
#include "engine/Clock.h"
#include "engine/Files.h"
#include "engine/ImageFile.h"

#include <algorithm>
#include <random>

using namespace engine;

namespace {

// Of the pictures of a load together, which are all decoded within one frame: room for the longest list of icons of
// 1024 x 1024 and the decorations. A few kilobytes can unpack into a huge picture, so without a limit the host could
// freeze the game at every launch.
constexpr double kMostPixels = 300e6;
// Of what one load downloads. The host may name new files at every launch; this bounds what it can put on the disk
// before the next load clears what its catalogue no longer names.
constexpr std::size_t kMostDownloadBytes = 128 << 20;
// The names of the files that the page has written, one a line. Nothing else in the folder is ever removed: other
// images there, such as the cross-promotion's, are named the same way.
constexpr char kWrittenList[] = "moregame_images.txt";
constexpr std::array kImageExtensions{".webp", ".png"};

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

enum class Check { Good, Damaged, OverBudget };

Check check(const std::string& file, double& pixelsLeft, std::optional<Size> box) {
    const std::optional<Size> size = image::measure(file);
    if (!size)
        return Check::Damaged;
    pixelsLeft -= size->width * size->height;
    if (pixelsLeft < 0)
        return Check::OverBudget;
    const bool decodes = box ? image::decode(file, *box).has_value() : image::decode(file).has_value();
    return decodes ? Check::Good : Check::Damaged;
}

// Stops at the first file that is no picture, which is deleted so that the next load fetches it again, or at the first
// past the budget, which is kept: it is a good picture, and fetching it again would change nothing.
template <class Images>
bool verifyOnDisk(Images& images, double& pixelsLeft, std::optional<Size> box = {}) {
    for (auto& entry : images) {
        const Check result = check(files::read(entry.strImgPath).value_or(""), pixelsLeft, box);
        if (result == Check::Damaged)
            files::remove(std::exchange(entry.strImgPath, {}));
        if (result != Check::Good)
            return false;
    }
    return true;
}

// The file of a name on the list, or nothing for a name that the page would not have given a file.
std::optional<std::string> listedImageFile(const std::string& name) {
    if (name.find('/') != std::string::npos)
        return std::nullopt;
    for (const char* extension : kImageExtensions)
        if (std::optional<std::string> file = util::imageFileFor(name, extension))
            return file;
    return std::nullopt;
}

std::string nameOf(const std::string& file) {
    return file.substr(file.rfind('/') + 1);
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
    m_nDownloadedBytes = 0;
    m_vecIconInfo.clear();
    m_vecRequested.clear();
    m_vecWritten.clear();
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
    for (std::size_t i = 0; i < category->decorations.size(); ++i)
        g_etcInfo[i].strImgPath = category->decorations[i] + m_strImgExt;
    // The list is whole before the first image counts, or the page would be ready after any twelve.
    if (category->decorations.size() == g_etcInfo.size())
        for (const util::PromotedApp& app : category->apps)
            m_vecIconInfo.push_back({0, app.image + m_strImgExt, app.id});

    if (!keepOnlyTheseImages())
        return;
    for (std::size_t i = 0; i < category->decorations.size(); ++i)
        setEtcProc(i);
    for (const _IconInfo& icon : std::vector(m_vecIconInfo))
        obtainImage(icon.strImgPath);
}

void MoreManager::setEtcProc(std::size_t index) {
    obtainImage(g_etcInfo[index].strImgPath);
}

// Removes the files that the page wrote for earlier catalogues, and notes those that this load is about to write. False
// when the note cannot be kept, for then nothing may be written.
bool MoreManager::keepOnlyTheseImages() const {
    std::vector<std::string> wanted;
    const auto want = [&](const std::string& address) {
        if (const std::optional<std::string> file = util::imageFileFor(address, m_strImgExt))
            wanted.push_back(nameOf(*file));
    };
    for (const _EtcInfo& decoration : g_etcInfo)
        want(decoration.strImgPath);
    for (const _IconInfo& icon : m_vecIconInfo)
        want(icon.strImgPath);

    const std::string listFile = files::writablePath() + kWrittenList;
    const std::string listed = files::read(listFile).value_or("");
    std::vector<std::string> written;
    for (const std::string_view line : ::parse::split(listed, '\n')) {
        const std::string name(line);
        const std::optional<std::string> file = listedImageFile(name);
        if (!file || contains(written, name))
            continue;
        if (contains(wanted, name))
            written.push_back(name);
        else
            files::remove(*file);
    }
    for (const std::string& name : wanted)
        if (!contains(written, name) && !is_exist_file(files::writablePath() + name))
            written.push_back(name);

    std::string list;
    for (const std::string& name : written)
        list += name + '\n';
    return list == listed || files::write(listFile, list);
}

void MoreManager::obtainImage(const std::string& address) {
    const std::optional<std::string> file = util::imageFileFor(address, m_strImgExt);
    if (!file)
        return;
    if (is_exist_file(*file)) {
        imageArrived(address, *file);
    } else if (!contains(m_vecRequested, address)) {
        m_vecRequested.push_back(address);
        util::fetchBytes(address, forThisLoad([this, address, file = *file](const std::string& body) {
                             imageDownloaded(address, file, body);
                         }));
    }
}

void MoreManager::imageDownloaded(const std::string& address, const std::string& file, const std::string& body) {
    if (m_bLoadEnded)
        return;
    m_nDownloadedBytes += body.size();
    if (m_nDownloadedBytes > kMostDownloadBytes) {
        abandonLoad();
        return;
    }
    // What is no picture is never kept, for the next launch could bring another under a new name.
    if (!image::measure(body) || !files::write(file, body))
        return;
    m_vecWritten.push_back(file);
    Texture::evict(file);
    imageArrived(address, file);
}

void MoreManager::abandonLoad() {
    m_bLoadEnded = true;
    for (const std::string& file : std::exchange(m_vecWritten, {}))
        files::remove(file);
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
    m_bViewReady = verifyOnDisk(g_etcInfo, pixelsLeft) && verifyOnDisk(m_vecIconInfo, pixelsLeft, iconBox());
    for (_IconInfo& icon : m_vecIconInfo)
        icon.nState = contains(m_vecInstallPackage, icon.strPackage);
}

Size MoreManager::iconBox() {
    return image::measure(files::read(g_etcInfo[kFrameIndex].strImgPath).value_or("")).value_or(Size{});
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
