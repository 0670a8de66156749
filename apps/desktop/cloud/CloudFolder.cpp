#include "cloud/CloudFolder.h"

#include "core/Parsing.h"
#include "core/SaveFiles.h"
#include "engine/Files.h"
#include "engine/Log.h"

#include <fmt/core.h>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <random>

namespace desktop {
namespace {

namespace files = engine::files;
namespace fs = std::filesystem;

// Some hundred times an upload of every stage played: more is no save of this game, and would hold a frame up.
constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;
// A draft lives for one write; one that has lain this long was left by an end of the program.
constexpr std::chrono::seconds kDraftLifetime = std::chrono::minutes(10);
// Kept copies of one save time, each under a name of its own.
constexpr int kMaxCopiesOfATime = 100;
constexpr std::size_t kDraftDigits = 8;

// Capitals are escaped too, since a shared folder may not tell them from small letters.
std::string fileNameOf(const std::string& account) {
    std::string name;
    for (const unsigned char byte : account) {
        const bool isPlain = (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == '-';
        name += isPlain ? std::string(1, static_cast<char>(byte)) : fmt::format("%{:02X}", byte);
    }
    return name + ".plist";
}

bool isHex(char digit) {
    return (digit >= '0' && digit <= '9') || (digit >= 'a' && digit <= 'f');
}

// Another computer may be writing its own draft at the same moment.
std::string newDraftOf(const std::string& path) {
    return fmt::format("{}.{:0{}x}", path, std::random_device()(), kDraftDigits);
}

bool isDraftOf(const std::string& path, const fs::path& candidate) {
    const std::string name = candidate.filename();
    const std::string prefix = fs::path(path).filename().string() + '.';
    return name.size() == prefix.size() + kDraftDigits && name.starts_with(prefix) &&
           std::all_of(name.begin() + std::ssize(prefix), name.end(), isHex);
}

bool isOlderThan(const fs::path& file, std::chrono::seconds age) {
    struct stat status {};
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    return ::lstat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) && now - status.st_mtime > age.count();
}

void removeDraft(const std::string& draft) {
    if (!files::remove(draft))
        engine::log::warning("cannot remove the draft {}", draft);
}

} // namespace

std::int64_t CloudFolder::saveTime(const Snapshots& snapshots) {
    if (!snapshots.contains(save::kCloudDateSnapshot))
        return 0;
    const std::string& versionAndTime = snapshots.at(save::kCloudDateSnapshot);
    return parse::toLong(versionAndTime.substr(versionAndTime.find(',') + 1));
}

CloudFolder::CloudFolder(const std::string& folder, const std::string& account)
    : m_strPath(fs::absolute(folder) / fileNameOf(account)) {}

// Another computer may have left anything under the name: a pipe, a device, a file of holes.
std::optional<CloudFolder::Snapshots> CloudFolder::read() const {
    std::error_code failure;
    if (fs::status(m_strPath, failure).type() == fs::file_type::not_found)
        return Snapshots();
    const std::optional<std::string> xml = files::readRegular(m_strPath, kMaxFileBytes);
    if (!xml) {
        engine::log::warning("{} is no save file of at most {} bytes", m_strPath, kMaxFileBytes);
        return std::nullopt;
    }
    const std::optional<Snapshots> snapshots = engine::plist::parse(*xml);
    // Every upload has a date.
    return snapshots && snapshots->contains(save::kCloudDateSnapshot) ? snapshots : std::nullopt;
}

bool CloudFolder::replace(const Snapshots& snapshots) const {
    const fs::path folder = fs::path(m_strPath).parent_path();
    std::error_code failure;
    fs::create_directories(folder, failure);
    if (failure) {
        engine::log::warning("cannot create {}: {}", folder.string(), failure.message());
        return false;
    }
    clearLeftoverDrafts();
    const std::string draft = newDraftOf(m_strPath);
    if (!files::create(draft, engine::plist::serialise(snapshots)))
        return false;
    if (files::rename(draft, m_strPath))
        return true;
    removeDraft(draft);
    return false;
}

// The time comes from another computer, but as a number it keeps the name within the folder.
bool CloudFolder::keepCopy(const Snapshots& snapshots) const {
    const std::string draft = newDraftOf(m_strPath);
    if (!files::create(draft, engine::plist::serialise(snapshots))) {
        engine::log::warning("cannot write a copy of the save in {}", m_strPath);
        return false;
    }
    const std::string name = fmt::format("{}.replaced-{}", m_strPath, saveTime(snapshots));
    for (int copy = 1; copy <= kMaxCopiesOfATime; ++copy) {
        const std::string kept = copy == 1 ? name : fmt::format("{}-{}", name, copy);
        if (fs::path(kept).parent_path() != fs::path(m_strPath).parent_path())
            break;
        if (files::renameToFreeName(draft, kept)) {
            engine::log::warning("another computer has saved meanwhile; kept its save as {}", kept);
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    engine::log::warning("cannot keep another computer's save beside {}", m_strPath);
    removeDraft(draft);
    return false;
}

void CloudFolder::clearLeftoverDrafts() const {
    std::error_code failure;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(m_strPath).parent_path(), failure))
        if (isDraftOf(m_strPath, entry.path()) && isOlderThan(entry.path(), kDraftLifetime))
            removeDraft(entry.path());
}

} // namespace desktop
