#include "cloud/CloudFolder.h"

#include "core/Parsing.h"
#include "core/SaveFiles.h"
#include "engine/Files.h"
#include "engine/Log.h"

#include <fmt/core.h>

#include <filesystem>
#include <random>

namespace desktop {
namespace {

namespace files = engine::files;
namespace fs = std::filesystem;

// Capitals are escaped too, since a shared folder may not tell them from small letters.
std::string fileNameOf(const std::string& account) {
    std::string name;
    for (const unsigned char byte : account) {
        const bool isPlain = (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == '-';
        name += isPlain ? std::string(1, static_cast<char>(byte)) : fmt::format("%{:02X}", byte);
    }
    return name + ".plist";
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

std::optional<CloudFolder::Snapshots> CloudFolder::read() const {
    std::error_code failure;
    if (!fs::exists(m_strPath, failure) && !failure)
        return Snapshots();
    const std::optional<Snapshots> snapshots = engine::plist::read(m_strPath);
    // Every upload has a date.
    return snapshots && snapshots->contains(save::kCloudDateSnapshot) ? snapshots : std::nullopt;
}

bool CloudFolder::replace(const Snapshots& snapshots) const {
    std::error_code ignored;
    fs::create_directories(fs::path(m_strPath).parent_path(), ignored);
    // A draft of its own, because another computer may be uploading at the same moment.
    const std::string draft = fmt::format("{}.{:08x}", m_strPath, std::random_device()());
    if (engine::plist::write(draft, snapshots) && files::rename(draft, m_strPath))
        return true;
    files::remove(draft);
    return false;
}

bool CloudFolder::keepCopy(const Snapshots& snapshots) const {
    const std::string copy = fmt::format("{}.replaced-{}", m_strPath, saveTime(snapshots));
    engine::log::warning("another computer has saved meanwhile; keeping its save as {}", copy);
    return engine::plist::write(copy, snapshots);
}

} // namespace desktop
