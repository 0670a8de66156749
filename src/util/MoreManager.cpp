#include "util/MoreManager.h"

#include "core/Parsing.h"
#include "engine/Background.h"
#include "engine/Clock.h"
#include "engine/Files.h"
#include "engine/ImageFile.h"
#include "engine/Log.h"

#include <algorithm>
#include <random>

using namespace engine;

struct MoreManager::Verdict {
    struct Picture {
        std::string path;
        std::optional<Size> box;
        std::string file;
        Image image;
    };

    bool ready = false;
    // The first file that is no picture, if any; it is to be deleted so that the next load fetches it again. A file
    // past the budget is kept: it is a good picture, and fetching it again would change nothing.
    std::optional<std::size_t> damaged;
    Places places;
    std::vector<Picture> prepared;
};

namespace {

// Of the pictures of a load together, which are all decoded at the readiness check: room for the longest list of icons
// of 1024 x 1024 and the decorations. A few kilobytes can unpack into a huge picture, so without a limit the host could
// keep the game busy for minutes.
constexpr std::int64_t kMostPixels = 300'000'000;
// Of the decoded pictures that the manager keeps for the page, so that opening it decodes nothing. Those past it are
// decoded again when the page opens.
constexpr std::size_t kMostPreparedBytes = 48 << 20;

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

enum class Outcome { Passed, Damaged, Refused };

class Checker {
public:
    explicit Checker(MoreManager::Verdict& verdict) : m_verdict(verdict) {}

    // Stops at the first file that fails. Decorations are indexed first, then icons. A box, where there is one, is the
    // most that a picture is decoded to.
    bool passes(const std::vector<std::string>& paths, const std::vector<std::optional<Size>>& boxes,
                std::size_t firstIndex) {
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const Outcome outcome = check(paths[i], boxes[i]);
            if (outcome == Outcome::Damaged)
                m_verdict.damaged = firstIndex + i;
            if (outcome != Outcome::Passed)
                return false;
        }
        return true;
    }

private:
    Outcome check(const std::string& path, std::optional<Size> box) {
        if (background::isStopping())
            return Outcome::Refused;
        std::string file = files::read(path).value_or("");
        const std::optional<Size> size = image::measure(file);
        if (!size)
            return Outcome::Damaged;
        m_nPixelsLeft -= static_cast<std::int64_t>(size->width) * static_cast<std::int64_t>(size->height);
        if (m_nPixelsLeft < 0)
            return Outcome::Refused;
        std::optional<Image> image = box ? image::decode(file, *box) : image::decode(file);
        if (!image)
            return background::isStopping() ? Outcome::Refused : Outcome::Damaged;
        const std::size_t bytes = image->pixels.size() + file.size();
        if (bytes <= m_nPreparedLeft) {
            m_nPreparedLeft -= bytes;
            m_verdict.prepared.push_back({path, box, std::move(file), std::move(*image)});
        }
        return Outcome::Passed;
    }

    MoreManager::Verdict& m_verdict;
    std::int64_t m_nPixelsLeft = kMostPixels;
    std::size_t m_nPreparedLeft = kMostPreparedBytes;
};

Size iconBoxOf(const MoreManager::Verdict& verdict) {
    return verdict.places[MoreManager::kFrame].decoded;
}

template <class Images>
std::vector<std::string> pathsOf(const Images& images) {
    std::vector<std::string> paths;
    for (const auto& image : images)
        paths.push_back(image.strImgPath);
    return paths;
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
    m_vecPrepared.clear();
    m_images.endList();
    g_etcInfo = {};

    m_strImgExt = imageType == VANT_IMGTYPE_PNG ? ".png" : ".webp";
    m_nOs = os;
    m_nScreen = screen;
    m_strAppId = appId;
    m_strCountry = country;
    util::fetchFromContentHost("/moregame/main.json",
                               forThisLoad([this](const std::string& text) { setMoreJson_main(text); }));
}

bool MoreManager::isCurrent(const WeakRef<MoreManager>& self, int load) {
    return self && self->m_nLoad == load;
}

util::TextCallback MoreManager::forThisLoad(util::TextCallback callback) {
    return [self = WeakRef(this), load = m_nLoad, callback = std::move(callback)](const std::string& text) {
        if (isCurrent(self, load))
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

    std::vector<std::string> wanted;
    for (const std::string& address : pathsOf(g_etcInfo))
        if (const std::optional<std::string> file = util::imageFileFor(address, m_strImgExt))
            wanted.push_back(*file);
    for (const std::string& address : pathsOf(m_vecIconInfo))
        if (const std::optional<std::string> file = util::imageFileFor(address, m_strImgExt))
            wanted.push_back(*file);
    if (!m_images.startList(wanted))
        return;
    for (std::size_t i = 0; i < category->decorations.size(); ++i)
        setEtcProc(i);
    for (const std::string& address : pathsOf(m_vecIconInfo))
        obtainImage(address);
}

void MoreManager::setEtcProc(std::size_t index) {
    obtainImage(g_etcInfo[index].strImgPath);
}

void MoreManager::obtainImage(const std::string& address) {
    const std::optional<std::string> file = util::imageFileFor(address, m_strImgExt);
    if (!file)
        return;
    if (is_exist_file(*file)) {
        imageArrived(address, *file);
        return;
    }
    m_images.download(address, *file, [self = WeakRef(this), load = m_nLoad, address](const std::string& written) {
        if (isCurrent(self, load))
            self->imageArrived(address, written);
    });
}

void MoreManager::imageArrived(const std::string& address, const std::string& file) {
    if (m_bLoadEnded)
        return;
    m_nEtcReadyCount += markOnDisk(g_etcInfo, address, file);
    m_nIconReadyCount += markOnDisk(m_vecIconInfo, address, file);
    package_install_check();
}

// Every file is read and decoded away from the engine thread. The pictures come back decoded, so that the page
// decodes nothing when it opens.
void MoreManager::package_install_check() {
    if (m_nEtcReadyCount != g_etcInfo.size() || m_nIconReadyCount < kPageIcons ||
        m_nIconReadyCount != m_vecIconInfo.size())
        return;
    if (!m_fnPlacesOnScreen) {
        log::warning("the more-games page cannot be checked: where its pictures go is not known");
        return;
    }

    m_bLoadEnded = true;
    m_images.endList();
    const std::vector<std::string> decorations = pathsOf(g_etcInfo);
    const std::vector<std::string> icons = pathsOf(m_vecIconInfo);
    const ScreenPlaces screen = m_fnPlacesOnScreen();
    background::run<Verdict>(
        [decorations, icons, screen] {
            Verdict verdict;
            for (std::size_t i = 0; i < decorations.size(); ++i) {
                const Size own = image::measure(files::read(decorations[i]).value_or("")).value_or(Size{});
                verdict.places[i].own = own;
                verdict.places[i].decoded = image::fitted(own, screen[i]);
            }
            // The badge goes on an icon, and the icon in the frame.
            Place& badge = verdict.places[kGotit];
            badge.decoded = image::fitted(badge.own, verdict.places[kFrame].decoded);
            std::vector<std::optional<Size>> decorationBoxes;
            for (const Place& place : verdict.places)
                decorationBoxes.emplace_back(place.decoded);
            Checker checker(verdict);
            verdict.ready = checker.passes(decorations, decorationBoxes, 0) &&
                            checker.passes(icons, std::vector<std::optional<Size>>(icons.size(), iconBoxOf(verdict)),
                                           decorations.size());
            return verdict;
        },
        [self = WeakRef(this), load = m_nLoad](Verdict verdict) {
            if (isCurrent(self, load))
                self->takeVerdict(std::move(verdict));
        });
}

void MoreManager::takeVerdict(Verdict verdict) {
    if (verdict.damaged) {
        const std::size_t index = *verdict.damaged;
        std::string& path =
            index < g_etcInfo.size() ? g_etcInfo[index].strImgPath : m_vecIconInfo[index - g_etcInfo.size()].strImgPath;
        if (const engine::files::Outcome removed = files::remove(path); !removed)
            engine::log::warning("cannot remove the damaged picture {}: {}", path, removed.reason());
        Texture::evict(std::exchange(path, {}));
    }
    m_places = verdict.places;
    m_bViewReady = verdict.ready;
    for (_IconInfo& icon : m_vecIconInfo)
        icon.nState = contains(m_vecInstallPackage, icon.strPackage);
    if (m_bViewReady)
        for (Verdict::Picture& picture : verdict.prepared)
            m_vecPrepared.emplace_back(
                Texture::adopt(picture.path, picture.box, std::move(picture.file), std::move(picture.image)));
}

MoreManager::Place MoreManager::placeOf(Decoration decoration) {
    return m_Instance ? m_Instance->m_places[decoration] : Place{};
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
