#include "engine/Files.h"

#include "engine/Log.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::files {
namespace {

std::string g_strAssetFolder;
std::string g_strWritableFolder;
std::set<std::string> g_setMissing;

std::error_code lastError() {
    return {errno, std::generic_category()};
}

// A path that names an asset, or would be cut short, is no file that may be changed.
std::error_code notChangeable() {
    return std::make_error_code(std::errc::invalid_argument);
}

class Descriptor {
public:
    Descriptor(const std::string& path, int flags) : m_nFile(::open(path.c_str(), flags | O_CLOEXEC, 0600)) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { close(); }

    bool isOpen() const { return m_nFile >= 0; }
    bool sync() const { return ::fsync(m_nFile) == 0; }
    bool close() { return isOpen() && ::close(std::exchange(m_nFile, -1)) == 0; }

    bool writeAll(std::string_view bytes) const {
        while (!bytes.empty()) {
            const ssize_t written = ::write(m_nFile, bytes.data(), bytes.size());
            if (written > 0) {
                bytes.remove_prefix(static_cast<std::size_t>(written));
            } else if (written == 0) {
                // Nothing written and no error: the disk has no room left.
                errno = ENOSPC;
                return false;
            } else if (errno != EINTR) {
                return false;
            }
        }
        return true;
    }

    int descriptor() const { return m_nFile; }

    // Stops after `limit` bytes.
    std::optional<std::string> readAll(std::size_t limit = SIZE_MAX) const {
        std::string contents;
        std::array<char, 65536> buffer;
        while (contents.size() < limit) {
            const ssize_t count = ::read(m_nFile, buffer.data(), std::min(buffer.size(), limit - contents.size()));
            if (count == 0)
                break;
            if (count > 0)
                contents.append(buffer.data(), static_cast<std::size_t>(count));
            else if (errno != EINTR)
                return std::nullopt;
        }
        return contents;
    }

private:
    int m_nFile;
};

bool isAsset(const std::string& path) {
    return !path.starts_with('/');
}

// The system would cut a path at a zero byte, and so open another file than the one named.
bool isWhole(const std::string& path) {
    return path.find('\0') == std::string::npos;
}

bool isWritable(const std::string& path) {
    return !isAsset(path) && isWhole(path);
}

std::string resolve(const std::string& path) {
    return isAsset(path) ? g_strAssetFolder + path : path;
}

std::string asFolder(const std::string& folder) {
    std::error_code ignored;
    return (std::filesystem::absolute(folder, ignored) / "").lexically_normal();
}

Outcome syncFolderOf(const std::string& path) {
    Descriptor folder(std::filesystem::path(path).parent_path(), O_RDONLY | O_DIRECTORY);
    if (!folder.isOpen() || !folder.sync())
        return lastError();
    return {};
}

// The one way a file is written: always a new file, so that a link at this name is never followed, and removed again
// when any step fails.
Outcome writeNew(const std::string& path, std::string_view contents, bool sync) {
    Descriptor file(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
    if (!file.isOpen())
        return lastError();
    if (file.writeAll(contents) && (!sync || file.sync()) && file.close())
        return {};
    const std::error_code cause = lastError();
    file.close();
    ::unlink(path.c_str());
    return cause;
}

// A draft that an end of the program left there is the game's own, and goes.
Outcome writeDraft(const std::string& path, std::string_view contents, bool sync) {
    Outcome written = writeNew(path, contents, sync);
    if (!written && written.cause() == std::errc::file_exists && ::unlink(path.c_str()) == 0)
        written = writeNew(path, contents, sync);
    return written;
}

// By way of a draft, so that a reader never finds half of the new contents.
Outcome replace(const std::string& path, std::string_view contents, bool sync) {
    if (!isWritable(path))
        return notChangeable();
    const std::string draft = path + ".new";
    if (Outcome written = writeDraft(draft, contents, sync); !written)
        return written;
    Outcome renamed = sync ? rename(draft, path) : Outcome();
    if (!sync && ::rename(draft.c_str(), path.c_str()) != 0)
        renamed = lastError();
    if (!renamed)
        ::unlink(draft.c_str());
    return renamed;
}

} // namespace

void setAssetFolder(const std::string& folder) {
    g_strAssetFolder = asFolder(folder);
}

void setWritableFolder(const std::string& folder) {
    g_strWritableFolder = asFolder(folder);
    std::error_code error;
    std::filesystem::create_directories(g_strWritableFolder, error);
    if (error)
        log::warning("cannot create {}: {}", g_strWritableFolder, error.message());
}

const std::string& writablePath() {
    return g_strWritableFolder;
}

bool exists(const std::string& path) {
    std::error_code ignored;
    return isWhole(path) && std::filesystem::is_regular_file(resolve(path), ignored);
}

std::optional<std::string> read(const std::string& path) {
    std::optional<std::string> contents;
    if (const Descriptor file(resolve(path), O_RDONLY); file.isOpen() && isWhole(path))
        contents = file.readAll();
    if (!contents && isAsset(path))
        reportMissing(path);
    return contents;
}

Outcome write(const std::string& path, std::string_view contents) {
    return replace(path, contents, true);
}

Outcome writeUnsynced(const std::string& path, std::string_view contents) {
    return replace(path, contents, false);
}

Outcome create(const std::string& path, std::string_view contents) {
    if (!isWritable(path))
        return notChangeable();
    return writeNew(path, contents, true);
}

std::optional<std::string> readRegular(const std::string& path, std::size_t limit) {
    if (!isWritable(path))
        return std::nullopt;
    const Descriptor file(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
    struct stat status {};
    if (!file.isOpen() || ::fstat(file.descriptor(), &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<std::uintmax_t>(status.st_size) > limit)
        return std::nullopt;
    std::optional<std::string> contents = file.readAll(limit + 1);
    if (contents && contents->size() > limit)
        return std::nullopt;
    return contents;
}

// Some file systems cannot rename without replacing, others have no second names; each does one of the two.
Outcome renameToFreeName(const std::string& from, const std::string& to) {
    if (!isWritable(from) || !isWritable(to))
        return notChangeable();
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS)
            return lastError();
        if (::link(from.c_str(), to.c_str()) != 0)
            return lastError();
        if (::unlink(from.c_str()) != 0)
            log::warning("cannot remove {}: {}", from, std::strerror(errno));
    }
    return syncFolderOf(to);
}

Outcome exchange(const std::string& from, const std::string& to) {
    if (!isWritable(from) || !isWritable(to))
        return notChangeable();
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0) {
        // The swap is made, and is reported so whatever the sync says, or the caller would lose what came back.
        if (const Outcome synced = syncFolderOf(to); !synced)
            log::warning("cannot sync the folder of {}: {}", to, synced.reason());
        return {};
    }
    if (errno == EINVAL || errno == ENOSYS)
        return std::make_error_code(std::errc::function_not_supported);
    return lastError();
}

Outcome rename(const std::string& from, const std::string& to) {
    if (!isWritable(from) || !isWritable(to))
        return notChangeable();
    if (::rename(from.c_str(), to.c_str()) != 0)
        return lastError();
    // The file is whole either way; this only hastens the new name to the disk.
    static_cast<void>(syncFolderOf(to));
    return {};
}

Outcome remove(const std::string& path) {
    if (!isWritable(path))
        return notChangeable();
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return lastError();
    return {};
}

void reportMissing(const std::string& name) {
    if (g_setMissing.insert(name).second)
        log::warning("missing or damaged asset: {}", name);
}

std::vector<std::string> missingAssets() {
    return {g_setMissing.begin(), g_setMissing.end()};
}

void forgetMissing() {
    g_setMissing.clear();
}

} // namespace engine::files
