#include "cloud/ReplaceFiles.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/PropertyList.h"

#include <filesystem>
#include <optional>

namespace desktop {
namespace {

namespace files = engine::files;

// Lies beside the files while they are replaced. Its other keys are the files' names, which hold no slash.
constexpr const char* kRecordName = "replacement.plist";
constexpr const char* kPhaseKey = "/phase";

// What a kill leaves to do depends on the phase on record. While preparing nothing has been renamed, so the copies are
// simply dropped. While renaming, every new file lies whole beside the one it replaces, so the renames are finished.
// After a rename has failed, the old files are put back.
constexpr const char* kPreparing = "preparing";
constexpr const char* kRenaming = "renaming";
constexpr const char* kUndoing = "undoing";

// A file's value: whether a file of its name was there before.
constexpr const char* kReplaced = "replaced";
constexpr const char* kAdded = "added";

bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Says where a step failed, and why.
bool logged(const files::Outcome& outcome, const char* step, const std::string& path) {
    if (!outcome)
        engine::log::error("cannot {} {}: {}", step, path, outcome.reason());
    return outcome;
}

class Replacement {
public:
    struct File {
        std::string name;
        // A file of this name was there, and a copy of it is kept until the end.
        bool existed = false;
    };

    // Nothing when a file lies elsewhere than directly in the folder.
    static std::optional<Replacement> of(const std::string& folder, const std::vector<NewFile>& newFiles) {
        Replacement replacement(folder);
        for (const NewFile& file : newFiles) {
            if (!file.path.starts_with(replacement.m_strFolder))
                return std::nullopt;
            const std::string name = file.path.substr(replacement.m_strFolder.size());
            if (!isPlainName(name))
                return std::nullopt;
            replacement.m_vecFiles.push_back({name, files::exists(file.path)});
        }
        return replacement;
    }

    // The phase is empty when the folder holds no record, or one without a phase that this game writes. Files whose
    // names or states are not this game's are left out, and left as they are.
    static std::pair<Replacement, std::string> recorded(const std::string& folder) {
        Replacement replacement(folder);
        if (!files::exists(replacement.recordPath()))
            return {replacement, {}};
        std::optional<engine::Dictionary> record = engine::plist::read(replacement.recordPath());
        std::string phase = record ? (*record)[kPhaseKey] : std::string();
        if (phase != kPreparing && phase != kRenaming && phase != kUndoing)
            phase.clear();
        if (record)
            record->erase(kPhaseKey);
        for (const auto& [name, existed] : record.value_or(engine::Dictionary())) {
            if (isPlainName(name) && (existed == kReplaced || existed == kAdded))
                replacement.m_vecFiles.push_back({name, existed == kReplaced});
            else
                engine::log::error("{} names a file that is not this game's: {}", replacement.recordPath(), name);
        }
        return {replacement, phase};
    }

    // A record that cannot be understood would otherwise refuse every later download.
    void setAside() const {
        const std::string aside = recordPath() + ".damaged";
        if (const files::Outcome renamed = files::rename(recordPath(), aside))
            engine::log::error("cannot make sense of {}; set it aside as {}, and left the files as they are",
                               recordPath(), aside);
        else
            engine::log::error("cannot make sense of {}, nor set it aside: {}", recordPath(), renamed.reason());
    }

    bool hasRecord() const { return files::exists(recordPath()); }

    [[nodiscard]] bool record(const char* phase) const {
        engine::Dictionary record{{kPhaseKey, phase}};
        for (const File& file : m_vecFiles)
            record[file.name] = file.existed ? kReplaced : kAdded;
        return logged(engine::plist::write(recordPath(), record), "write", recordPath());
    }

    // Everything that needs room on the disk happens here; the rest is renaming and removing.
    [[nodiscard]] bool prepare(const std::vector<NewFile>& newFiles) const {
        for (std::size_t index = 0; index < m_vecFiles.size(); ++index) {
            const std::string path = pathOf(m_vecFiles[index]);
            // A copy left from before would otherwise be put back over a file that was added.
            if (!logged(files::remove(backupOf(path)), "remove", backupOf(path)))
                return false;
            if (m_vecFiles[index].existed) {
                const std::optional<std::string> previous = files::read(path);
                if (!previous)
                    engine::log::error("cannot read {}", path);
                if (!previous || !logged(files::write(backupOf(path), *previous), "write", backupOf(path)))
                    return false;
            }
            if (!logged(files::write(draftOf(path), newFiles[index].contents), "write", draftOf(path)))
                return false;
        }
        return true;
    }

    // A file whose new copy has gone has been renamed already.
    [[nodiscard]] bool finish() const {
        for (const File& file : m_vecFiles) {
            const std::string path = pathOf(file);
            if (files::exists(draftOf(path)) && !logged(files::rename(draftOf(path), path), "rename", draftOf(path)))
                return false;
        }
        return true;
    }

    // A file whose old copy has gone has been put back already.
    [[nodiscard]] bool undo() const {
        bool restored = true;
        for (const File& file : m_vecFiles) {
            const std::string path = pathOf(file);
            if (files::exists(backupOf(path)))
                restored = logged(files::rename(backupOf(path), path), "put back", backupOf(path)) && restored;
            else if (!file.existed && !files::exists(draftOf(path)) && files::exists(path))
                restored = logged(files::remove(path), "remove", path) && restored;
        }
        return restored;
    }

    // The record goes last: until then a kill leaves enough to settle the replacement.
    void forget() const {
        for (const File& file : m_vecFiles) {
            logged(files::remove(draftOf(pathOf(file))), "remove", draftOf(pathOf(file)));
            logged(files::remove(backupOf(pathOf(file))), "remove", backupOf(pathOf(file)));
        }
        logged(files::remove(recordPath()), "remove", recordPath());
    }

    // Until the record says so, nothing is put back: the next start would finish the renames over the old files.
    void giveUp() const {
        if (!record(kUndoing)) {
            engine::log::error("cannot note in {} that the replacement is undone; the next start finishes it",
                               recordPath());
            return;
        }
        if (undo())
            forget();
        else
            engine::log::error("cannot put back the files in {}; the next start tries again", m_strFolder);
    }

    const std::string& folder() const { return m_strFolder; }

private:
    explicit Replacement(const std::string& folder) : m_strFolder(std::filesystem::path(folder) / "") {}

    std::string pathOf(const File& file) const { return m_strFolder + file.name; }

    std::string recordPath() const { return m_strFolder + kRecordName; }
    static std::string draftOf(const std::string& path) { return path + ".incoming"; }
    static std::string backupOf(const std::string& path) { return path + ".previous"; }

    // Ends in a slash.
    std::string m_strFolder;
    std::vector<File> m_vecFiles;
};

} // namespace

bool replaceFiles(const std::string& folder, const std::vector<NewFile>& newFiles) {
    if (newFiles.empty())
        return true;
    const std::optional<Replacement> replacement = Replacement::of(folder, newFiles);
    if (!replacement) {
        engine::log::error("cannot replace files outside {}", folder);
        return false;
    }
    if (replacement->hasRecord()) {
        engine::log::error("an earlier replacement of files in {} is still unsettled", folder);
        return false;
    }
    if (!replacement->record(kPreparing))
        return false;
    if (!replacement->prepare(newFiles) || !replacement->record(kRenaming)) {
        replacement->forget();
        return false;
    }
    if (replacement->finish()) {
        replacement->forget();
        return true;
    }
    replacement->giveUp();
    return false;
}

void settleReplacement(const std::string& folder) {
    const auto [replacement, phase] = Replacement::recorded(folder);
    if (phase == kPreparing) {
        replacement.forget();
    } else if (phase == kRenaming && replacement.finish()) {
        engine::log::info("finished replacing the files in {}, which had stopped half-way", replacement.folder());
        replacement.forget();
    } else if (phase == kRenaming || phase == kUndoing) {
        engine::log::info("putting back the files in {}, whose replacement had stopped half-way", replacement.folder());
        replacement.giveUp();
    } else if (replacement.hasRecord()) {
        replacement.setAside();
    }
}

} // namespace desktop
