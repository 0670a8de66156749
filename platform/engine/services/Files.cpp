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
            if (written > 0)
                bytes.remove_prefix(static_cast<std::size_t>(written));
            else if (written == 0 || errno != EINTR)
                return false;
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

// Always a new file, so that a link at this name is never followed. A draft that an end of the program left there is
// the game's own, and goes.
bool writeWhole(const std::string& path, std::string_view contents, bool sync) {
    constexpr int kNew = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
    std::optional<Descriptor> file(std::in_place, path, kNew);
    if (!file->isOpen() && errno == EEXIST && ::unlink(path.c_str()) == 0)
        file.emplace(path, kNew);
    return file->isOpen() && file->writeAll(contents) && (!sync || file->sync()) && file->close();
}

// By way of a draft, so that a reader never finds half of the new contents.
bool replace(const std::string& path, std::string_view contents, bool sync) {
    if (!isWritable(path))
        return false;
    const std::string draft = path + ".new";
    if (writeWhole(draft, contents, sync) && (sync ? rename(draft, path) : ::rename(draft.c_str(), path.c_str()) == 0))
        return true;
    remove(draft);
    return false;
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

bool write(const std::string& path, std::string_view contents) {
    return replace(path, contents, true);
}

bool writeUnsynced(const std::string& path, std::string_view contents) {
    return replace(path, contents, false);
}

bool create(const std::string& path, std::string_view contents) {
    if (!isWritable(path))
        return false;
    Descriptor file(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
    if (!file.isOpen())
        return false;
    if (file.writeAll(contents) && file.sync() && file.close())
        return true;
    remove(path);
    return false;
}

std::optional<std::string> readRegular(const std::string& path, std::size_t limit) {
    const Descriptor file(path, O_RDONLY | O_NONBLOCK);
    struct stat status {};
    if (!isWritable(path) || !file.isOpen() || ::fstat(file.descriptor(), &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<std::uintmax_t>(status.st_size) > limit)
        return std::nullopt;
    std::optional<std::string> contents = file.readAll(limit + 1);
    if (contents && contents->size() > limit)
        return std::nullopt;
    return contents;
}

// Some file systems cannot rename without replacing, others have no second names; each does one of the two.
bool renameToFreeName(const std::string& from, const std::string& to) {
    if (!isWritable(from) || !isWritable(to))
        return false;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        if ((errno != EINVAL && errno != ENOSYS) || ::link(from.c_str(), to.c_str()) != 0)
            return false;
        if (::unlink(from.c_str()) != 0)
            log::warning("cannot remove {}: {}", from, std::strerror(errno));
    }
    Descriptor(std::filesystem::path(to).parent_path(), O_RDONLY | O_DIRECTORY).sync();
    return true;
}

bool rename(const std::string& from, const std::string& to) {
    if (!isWritable(from) || !isWritable(to) || ::rename(from.c_str(), to.c_str()) != 0)
        return false;
    // The file is whole either way; this only hastens the new name to the disk.
    Descriptor(std::filesystem::path(to).parent_path(), O_RDONLY | O_DIRECTORY).sync();
    return true;
}

bool remove(const std::string& path) {
    return isWritable(path) && ::unlink(path.c_str()) == 0;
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
