#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A relative path names an asset; an absolute one any file.
namespace engine::files {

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
[[nodiscard]] bool write(const std::string& path, std::string_view contents);
// The same without waiting for the disk, for a file that can be fetched again: after a crash it may be missing or
// damaged, so whoever reads it must check it. Safe on any thread, for a path that is not an asset.
[[nodiscard]] bool writeUnsynced(const std::string& path, std::string_view contents);
[[nodiscard]] bool rename(const std::string& from, const std::string& to);

// For a folder that other computers write too, where nothing that lies there may be followed or replaced.
// Makes a new file, written and synced; fails when anything, a link too, has the name already.
[[nodiscard]] bool create(const std::string& path, std::string_view contents);
// Gives the file a name that must be free, and fails when it is not.
[[nodiscard]] bool renameToFreeName(const std::string& from, const std::string& to);
// A regular file of at most `limit` bytes; nothing for anything else. Opens without waiting, as for a pipe.
std::optional<std::string> readRegular(const std::string& path, std::size_t limit);
bool remove(const std::string& path);

// Logs a missing or damaged asset (or a name missing inside one), once per name.
void reportMissing(const std::string& name);
std::vector<std::string> missingAssets();
// For a host that launches the game anew in the same process, perhaps on other assets.
void forgetMissing();

} // namespace engine::files
