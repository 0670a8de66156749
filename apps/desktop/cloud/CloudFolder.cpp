#include "cloud/CloudFolder.h"

#include "core/Parsing.h"
#include "core/SaveFiles.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Random.h"

#include <fmt/core.h>

#include <filesystem>

namespace desktop {
namespace {

namespace files = engine::files;
namespace fs = std::filesystem;

// Some hundred times an upload of every stage played: more is no save of this game, and would hold a frame up.
constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;
// Kept copies of one save time, each under a name of its own; then names that no one can have guessed.
constexpr int kMaxCopiesOfATime = 100;
constexpr int kMaxUnguessedNames = 8;
// Uploads of other computers that may land between two steps of this one before it gives up.
constexpr int kMaxPlacingAttempts = 8;

// Capitals are escaped too, since a shared folder may not tell them from small letters.
std::string fileNameOf(const std::string& account) {
    std::string name;
    for (const unsigned char byte : account) {
        const bool isPlain = (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == '-';
        name += isPlain ? std::string(1, static_cast<char>(byte)) : fmt::format("%{:02X}", byte);
    }
    return name + ".plist";
}

std::optional<CloudFolder::Snapshots> readSave(const std::string& path) {
    const std::optional<std::string> xml = files::readRegular(path, kMaxFileBytes);
    if (!xml) {
        engine::log::warning("{} is no save file of at most {} bytes", path, kMaxFileBytes);
        return std::nullopt;
    }
    std::optional<CloudFolder::Snapshots> snapshots = engine::plist::parse(*xml);
    if (!snapshots || !snapshots->contains(save::kCloudDateSnapshot)) {
        // Every upload has a date.
        engine::log::warning("{} holds no save", path);
        return std::nullopt;
    }
    return snapshots;
}

bool removeFile(const std::string& path) {
    const files::Outcome removed = files::remove(path);
    if (!removed)
        engine::log::warning("cannot remove {}: {}", path, removed.reason());
    return removed;
}

} // namespace

std::int64_t CloudFolder::saveTime(const Snapshots& snapshots) {
    if (!snapshots.contains(save::kCloudDateSnapshot))
        return 0;
    const std::string& versionAndTime = snapshots.at(save::kCloudDateSnapshot);
    return parse::toLong(versionAndTime.substr(versionAndTime.find(',') + 1));
}

CloudFolder::CloudFolder(const std::string& folder, const std::string& account, const std::string& computer)
    : m_strPath(fs::absolute(folder) / fileNameOf(account)), m_strComputer(computer) {}

// Another computer may have left anything under the name: a pipe, a device, a file of holes.
std::optional<CloudFolder::Snapshots> CloudFolder::read() const {
    std::error_code failure;
    const fs::file_type type = fs::symlink_status(m_strPath, failure).type();
    if (type == fs::file_type::not_found)
        return Snapshots();
    if (failure) {
        engine::log::warning("cannot look at {}: {}", m_strPath, failure.message());
        return std::nullopt;
    }
    return readSave(m_strPath);
}

bool CloudFolder::replace(const Snapshots& snapshots, std::int64_t seenTime) const {
    const fs::path folder = fs::path(m_strPath).parent_path();
    std::error_code failure;
    fs::create_directories(folder, failure);
    if (failure) {
        engine::log::warning("cannot create {}: {}", folder.string(), failure.message());
        return false;
    }
    const std::string draft = draftPath();
    if (!clearLeftover(draft))
        return false;
    if (const files::Outcome created = files::create(draft, engine::plist::serialise(snapshots)); !created) {
        engine::log::warning("cannot write {}: {}", draft, created.reason());
        return false;
    }
    bool displaced = false;
    if (!putInPlace(draft, seenTime, displaced)) {
        removeFile(draft);
        return false;
    }
    // The upload has landed; should the save that it displaced stay where it is, the next upload keeps it.
    if (displaced && !settleDisplaced(draft, seenTime))
        engine::log::error("cannot keep the save that {} held; it lies in {}", m_strPath, draft);
    return true;
}

// A swap leaves nothing to judge before the rename: what the name held at that very moment comes back.
bool CloudFolder::putInPlace(const std::string& draft, std::int64_t seenTime, bool& displaced) const {
    for (int attempt = 0; attempt < kMaxPlacingAttempts; ++attempt) {
        const files::Outcome swapped = files::exchange(draft, m_strPath);
        displaced = swapped;
        if (swapped)
            return true;
        if (swapped.cause() == std::errc::function_not_supported)
            return replaceWithoutSwap(draft, seenTime);
        if (swapped.cause() != std::errc::no_such_file_or_directory) {
            engine::log::warning("cannot replace {}: {}", m_strPath, swapped.reason());
            return false;
        }
        const files::Outcome placed = files::renameToFreeName(draft, m_strPath);
        if (placed)
            return true;
        if (placed.cause() != std::errc::file_exists) {
            engine::log::warning("cannot put {} in place: {}", m_strPath, placed.reason());
            // The sync of the folder failed after the rename: the save is there, but may not stay.
            return false;
        }
        // Another computer's upload has just taken the free name; this one swaps with it on the next round.
    }
    engine::log::warning("{} kept changing while this computer uploaded", m_strPath);
    return false;
}

// Where the file system cannot swap, what lies there is judged just before the rename, and a save that lands in
// between cannot be told of.
bool CloudFolder::replaceWithoutSwap(const std::string& draft, std::int64_t seenTime) const {
    const std::optional<Snapshots> present = read();
    if (!present)
        return false;
    if (!present->empty() && saveTime(*present) != seenTime && !keepCopy(*present))
        return false;
    const files::Outcome renamed = files::rename(draft, m_strPath);
    if (!renamed)
        engine::log::warning("cannot replace {}: {}", m_strPath, renamed.reason());
    return renamed;
}

bool CloudFolder::settleDisplaced(const std::string& draft, std::int64_t seenTime) const {
    const std::optional<Snapshots> displaced = readSave(draft);
    if (displaced && saveTime(*displaced) == seenTime)
        return removeFile(draft);
    // Another computer's save, or something that cannot be told from one.
    engine::log::warning("another computer has saved to {} meanwhile", m_strPath);
    return moveToFreeName(draft, displaced ? saveTime(*displaced) : 0);
}

// What lies under this computer's draft name was left by an end of the program: a draft of its own, or a save that an
// upload displaced and could not keep.
bool CloudFolder::clearLeftover(const std::string& draft) const {
    std::error_code failure;
    if (fs::symlink_status(draft, failure).type() == fs::file_type::not_found)
        return true;
    if (failure) {
        engine::log::warning("cannot look at {}: {}", draft, failure.message());
        return false;
    }
    const std::optional<Snapshots> left = readSave(draft);
    return left ? moveToFreeName(draft, saveTime(*left)) : removeFile(draft);
}

bool CloudFolder::keepCopy(const Snapshots& snapshots) const {
    const std::string draft = draftPath() + ".copy";
    if (!clearLeftover(draft))
        return false;
    if (const files::Outcome created = files::create(draft, engine::plist::serialise(snapshots)); !created) {
        engine::log::warning("cannot write a copy of the save in {}: {}", draft, created.reason());
        return false;
    }
    if (moveToFreeName(draft, saveTime(snapshots)))
        return true;
    removeFile(draft);
    return false;
}

// The time comes from another computer, but as a number it keeps the name within the folder.
bool CloudFolder::moveToFreeName(const std::string& file, std::int64_t time) const {
    const std::optional<std::string> contents = files::readRegular(file, kMaxFileBytes);
    const std::string name = fmt::format("{}.replaced-{}", m_strPath, time);
    for (int copy = 1; copy <= kMaxCopiesOfATime + kMaxUnguessedNames; ++copy) {
        std::string kept = copy == 1 ? name : fmt::format("{}-{}", name, copy);
        if (copy > kMaxCopiesOfATime) {
            std::uint32_t unguessed = 0;
            engine::random::fromSystem(&unguessed, sizeof unguessed);
            kept = fmt::format("{}-{:08x}", name, unguessed);
        }
        const files::Outcome moved = files::renameToFreeName(file, kept);
        if (moved) {
            engine::log::warning("kept a save as {}", kept);
            return true;
        }
        if (moved.cause() != std::errc::file_exists) {
            engine::log::warning("cannot keep a save as {}: {}", kept, moved.reason());
            return false;
        }
        // A copy of the same save needs no second one.
        if (contents && files::readRegular(kept, kMaxFileBytes) == contents)
            return removeFile(file);
    }
    engine::log::warning("cannot keep a save beside {}: every name is taken", m_strPath);
    return false;
}

} // namespace desktop
