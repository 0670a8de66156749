#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// A relative path names an asset; an absolute one any file.
namespace engine::files {

// What a change to a file came to. It tests true when the change was made; otherwise `cause` says why not, so that no
// caller has to read an errno that a later call may have changed.
class Outcome {
public:
    Outcome() = default;
    // NOLINTNEXTLINE(google-explicit-constructor): a failure is made from its cause.
    Outcome(std::error_code cause) : m_cause(cause) {}

    // NOLINTNEXTLINE(google-explicit-constructor): callers that only ask whether keep a bool.
    operator bool() const { return !m_cause; }
    const std::error_code& cause() const { return m_cause; }
    // For a log line.
    std::string reason() const { return m_cause.message(); }

private:
    std::error_code m_cause;
};

// The host sets both before launch. The writable folder is created when it is missing.
void setAssetFolder(const std::string& folder);
void setWritableFolder(const std::string& folder);
// Absolute, and ends in a slash.
const std::string& writablePath();

// Quiet: probing for a file is not a fault.
bool exists(const std::string& path);
// The whole file. An asset that cannot be read is reported as missing.
std::optional<std::string> read(const std::string& path);

// Replaces the file by write, sync and rename, each checked: after a kill or a full disk it is wholly old or wholly
// new.
[[nodiscard]] Outcome write(const std::string& path, std::string_view contents);
// The same without waiting for the disk, for a file that can be fetched again: after a crash it may be missing or
// damaged, so whoever reads it must check it. Safe on any thread, for a path that is not an asset.
[[nodiscard]] Outcome writeUnsynced(const std::string& path, std::string_view contents);
[[nodiscard]] Outcome rename(const std::string& from, const std::string& to);

// For a folder that other computers write too, where nothing that lies there may be followed or replaced.
// Makes a new file, written and synced; fails with `file_exists` when anything, a link too, has the name already.
[[nodiscard]] Outcome create(const std::string& path, std::string_view contents);
// Gives the file a name that must be free, and fails with `file_exists` when it is not. The folder is synced too, and
// a failure of that sync is reported although the file has its new name.
[[nodiscard]] Outcome renameToFreeName(const std::string& from, const std::string& to);
// Puts `from` in the place of `to` and what was at `to` in the place of `from`, in one step, so that whatever `to`
// held at that moment is kept. A failed sync of the folder is logged, not reported. Fails with
// `no_such_file_or_directory` when `to` does not exist, and with `function_not_supported` where the file system cannot
// swap.
[[nodiscard]] Outcome exchange(const std::string& from, const std::string& to);
// A regular file of at most `limit` bytes; nothing for anything else, a link too. Opens without waiting, as for a
// pipe.
std::optional<std::string> readRegular(const std::string& path, std::size_t limit);
// A file that is not there counts as removed.
Outcome remove(const std::string& path);

// Logs a missing or damaged asset (or a name missing inside one), once per name.
void reportMissing(const std::string& name);
std::vector<std::string> missingAssets();
// For a host that launches the game anew in the same process, perhaps on other assets.
void forgetMissing();

} // namespace engine::files
