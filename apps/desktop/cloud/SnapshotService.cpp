#include "cloud/SnapshotService.h"

#include "cloud/ReplaceFiles.h"
#include "core/Natives.h"
#include "core/Parsing.h"
#include "core/SaveFiles.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Random.h"

#include <fmt/core.h>

#include <algorithm>
#include <cctype>

namespace desktop {
namespace {

namespace files = engine::files;

constexpr const char* kLocalDateKey = "eSaveKind_ClientDate";
// Stays on this computer, and names its drafts in the cloud folder.
constexpr const char* kComputerFile = "cloudComputer.txt";
constexpr std::size_t kComputerDigits = 16;

bool isComputerName(const std::string& name) {
    return name.size() == kComputerDigits &&
           std::ranges::all_of(name, [](char digit) { return std::isxdigit(static_cast<unsigned char>(digit)); });
}

// Made once for the data folder. Should it not reach the disk, this run's drafts have a name that no later run knows,
// and a kill leaves one behind.
std::string computerName() {
    const std::string path = files::writablePath() + kComputerFile;
    if (std::string name = save::readText(path); isComputerName(name))
        return name;
    std::uint64_t id = 0;
    engine::random::fromSystem(&id, sizeof id);
    const std::string name = fmt::format("{:016x}", id);
    if (const files::Outcome written = files::write(path, name); !written)
        engine::log::warning("cannot write {}: {}", path, written.reason());
    return name;
}

void report(_cloudResult result, int slot = 0) {
    natives::doneIntMessage('r', result, slot, 0);
}

} // namespace

SnapshotService::SnapshotService(const std::string& folder, std::string account, std::function<void()> onFailure)
    : m_folder(folder, account, computerName()), m_strAccount(std::move(account)), m_fnOnFailure(std::move(onFailure)) {
}

// Also when the folder is out of reach: without the id the game would play on in the last account's files.
void SnapshotService::signIn() {
    m_bDateFetched = false;
    natives::doneGooPlayMessage({'p', 1});
    natives::donePlayId(m_strAccount);
}

void SnapshotService::registerSlot(int kind, std::string snapshot, std::string path) {
    m_slots[kind] = {std::move(snapshot), std::move(path)};
}

void SnapshotService::fetchDate() {
    m_bDateFetched = true;
    const std::optional<Snapshots> snapshots = m_folder.read();
    if (!snapshots || !install(*snapshots, true))
        return abandonSync(eCloudResult_ServiceFailed);
    m_nSeenTime = CloudFolder::saveTime(*snapshots);
    if (!snapshots->empty())
        return report(eCloudResult_DateFetched);
    reportEmptyCloud();
    report(eCloudResult_NoSnapshot, eSavedGame_CloudDate);
}

void SnapshotService::download() {
    const std::optional<Snapshots> snapshots = m_folder.read();
    if (!snapshots)
        return abandonSync(eCloudResult_TransferFailed);
    m_nSeenTime = CloudFolder::saveTime(*snapshots);
    if (snapshots->empty()) {
        reportEmptyCloud();
        return report(eCloudResult_Downloaded);
    }
    // Where the game has not compared the dates, a copy that is no newer would undo progress not yet uploaded.
    const bool dateOnly = !m_bDateFetched && !isNewerThanLocal(*snapshots);
    // After an account switch the local files are those that had no account, and not this one's progress.
    if (m_bDateFetched && !keepUnsentProgress(*snapshots))
        return abandonSync(eCloudResult_TransferFailed);
    if (install(*snapshots, dateOnly))
        report(eCloudResult_Downloaded);
    else
        abandonSync(eCloudResult_TransferFailed);
}

// The game compares dates only when it signs in. A window that was left open while another computer played would wipe
// that progress out, first here and then on that computer: so a save that this computer has not seen is kept beside
// the new one. What cannot be read cannot be told from such a save, and is left where it is.
void SnapshotService::upload() {
    const std::optional<Snapshots> snapshots = readSlots();
    if (!snapshots || !snapshots->contains(save::kCloudDateSnapshot)) {
        engine::log::warning("the save files hold no whole save to upload");
        return reportFailure(eCloudResult_TransferFailed, "upload to");
    }
    if (!m_folder.read() || !m_folder.replace(*snapshots, m_nSeenTime))
        return reportFailure(eCloudResult_TransferFailed, "upload to");
    m_nSeenTime = CloudFolder::saveTime(*snapshots);
    report(eCloudResult_Uploaded);
}

// The game marks what it saved since its last transfer; a download over that would lose it. Files that have never
// been transferred carry no mark, and hold no progress that the player has seen travel.
bool SnapshotService::keepUnsentProgress(const Snapshots& downloaded) const {
    engine::Dictionary flags =
        engine::plist::read(files::writablePath() + save::kFlagFile).value_or(engine::Dictionary());
    if (!parse::toFlag(flags[save::unsentProgressKey(m_strAccount)]))
        return true;
    const std::optional<Snapshots> local = readSlots();
    if (!local) {
        engine::log::warning("cannot read the save files to keep their progress before the download");
        return false;
    }
    if (*local == downloaded || local->empty())
        return true;
    engine::log::warning("the save files hold progress that no upload carried; keeping it in the cloud folder");
    return m_folder.keepCopy(*local);
}

bool SnapshotService::install(const Snapshots& snapshots, bool dateOnly) const {
    std::vector<NewFile> newFiles;
    for (const auto& [kind, slot] : m_slots)
        if (snapshots.contains(slot.snapshot) && (!dateOnly || kind == eSavedGame_CloudDate))
            newFiles.push_back({slot.path, snapshots.at(slot.snapshot)});
    return replaceFiles(files::writablePath(), newFiles);
}

// The local date file would not do: it is also written for a download that then fails.
bool SnapshotService::isNewerThanLocal(const Snapshots& snapshots) const {
    auto local = engine::plist::read(m_slots.at(eSavedGame_EtcGameInfo).path).value_or(engine::Dictionary());
    return CloudFolder::saveTime(snapshots) > parse::toLong(local[kLocalDateKey]);
}

// A slot has no file until the game first saves to it.
std::optional<CloudFolder::Snapshots> SnapshotService::readSlots() const {
    Snapshots snapshots;
    for (const auto& [kind, slot] : m_slots) {
        if (const std::optional<std::string> contents = files::read(slot.path))
            snapshots[slot.snapshot] = *contents;
        else if (files::exists(slot.path))
            return std::nullopt;
    }
    return snapshots;
}

// The game then uploads when the sync ends. It must not take a date left by some other cloud for this one's.
void SnapshotService::reportEmptyCloud() const {
    const std::string& date = m_slots.at(eSavedGame_CloudDate).path;
    if (const files::Outcome removed = files::remove(date); !removed)
        engine::log::warning("cannot remove {}: {}", date, removed.reason());
    report(eCloudResult_NoSnapshot, eSavedGame_GameInfo);
}

void SnapshotService::reportFailure(_cloudResult result, const char* action) const {
    engine::log::warning("cannot {} {}", action, m_folder.path());
    m_fnOnFailure();
    report(result);
}

// Signed out, the player gets the sign-in button back and can try again.
void SnapshotService::abandonSync(_cloudResult result) const {
    reportFailure(result, "download from");
    natives::doneGooPlayMessage({'p', 0});
}

} // namespace desktop
