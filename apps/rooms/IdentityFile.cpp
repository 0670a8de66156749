/*
 * Loads the server's secret key from its folder, or makes one when the file does not exist. The
 * folder is opened first, and the key file and its draft are then reached through that descriptor,
 * so they stay in the same folder even if its path changes meanwhile. Only a missing file leads to
 * a new key: one that cannot be opened or understood throws, and is left in place. Failures end in
 * std::runtime_error with the path in the message.
 */
#include "IdentityFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

constexpr const char* kFileName = "identity.key";
constexpr const char* kDraftName = "identity.key.new";
// The secret as 64 hexadecimal digits and a line end.
constexpr std::size_t kFileSize = 2 * multiplayer::Identity::kSecretSize + 1;

// Owns one file descriptor and closes it on every way out, exceptions included. -1 stands for
// none, both after a failed open and after a move or a close.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(Descriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    // Whether the close, which may report a failed write, worked.
    bool close() { return ::close(std::exchange(m_fd, -1)) == 0; }

private:
    int m_fd;
};

// The message ends with the text for errno as it stands at the call.
[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path) {
    throw std::runtime_error(what + " " + path.string() + ": " + std::strerror(errno));
}

void keepPrivate(int fd, mode_t mode, const std::filesystem::path& path,
                 const std::function<void(const std::string&)>& log) {
    struct stat status {};
    if (fstat(fd, &status) != 0)
        fail("cannot read the permissions of", path);
    // The mask keeps the permission, set-id and sticky bits and leaves out the file type. Any
    // difference counts, so 0640 becomes 0600, and so does the stricter 0400.
    if ((status.st_mode & 07777) == mode)
        return;
    if (fchmod(fd, mode) != 0)
        fail("cannot make private", path);
    log("made " + path.string() + " readable by its owner alone");
}

Descriptor openFolder(const std::filesystem::path& folder, const std::function<void(const std::string&)>& log) {
    std::error_code failure;
    // A failure here is not reported, since the mkdir below then fails too and gives the reason.
    std::filesystem::create_directories(folder.parent_path(), failure);
    // Made with 0700 from the start, so the folder is never open to others, not even briefly. One
    // that already exists is fine, and has its mode checked below.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        fail("cannot make the data folder", folder);
    // A symbolic link in the folder's own place is refused, and so is anything that is not a
    // folder.
    Descriptor fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0)
        fail("cannot open the data folder", folder);
    keepPrivate(fd.get(), 0700, folder, log);
    return fd;
}

std::optional<multiplayer::Identity> read(int folder, const std::filesystem::path& path,
                                          const std::function<void(const std::string&)>& log) {
    Descriptor fd(openat(folder, kFileName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        fail("cannot open", path);
    }
    struct stat status {};
    // Asking the open descriptor, not the path, means that the file checked is the file read. The
    // exact size also rules out a truncated key or one with text added.
    if (fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size != kFileSize)
        throw std::runtime_error(path.string() + " is not an identity key; move it away to make a new one");
    keepPrivate(fd.get(), 0600, path, log);
    std::array<char, kFileSize> text{};
    if (::read(fd.get(), text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        fail("cannot read", path);
    std::array<std::uint8_t, multiplayer::Identity::kSecretSize> secret{};
    // Every character but the last must be a digit before std::stoi sees it, because std::stoi
    // would accept a pair such as "+f" or " 1" and throw on "zz".
    const bool hex = std::ranges::all_of(text.begin(), text.end() - 1, [](char c) { return std::isxdigit(c); });
    // Two digits make one byte: "3f" at the start gives secret[0] = 63.
    for (std::size_t i = 0; hex && i < secret.size(); ++i)
        secret[i] = static_cast<std::uint8_t>(std::stoi(std::string(&text[2 * i], 2), nullptr, 16));
    auto identity = hex && text.back() == '\n' ? multiplayer::Identity::fromSecret(secret) : std::nullopt;
    std::ranges::fill(secret, 0);
    std::ranges::fill(text, 0);
    if (!identity)
        throw std::runtime_error(path.string() + " is not an identity key; move it away to make a new one");
    return identity;
}

// A draft that only its owner can read, then renamed over the name, so that a crash leaves no half-written key.
multiplayer::Identity make(int folder, const std::filesystem::path& path) {
    const multiplayer::Identity identity = multiplayer::Identity::generate();
    std::string text;
    constexpr const char* kDigits = "0123456789abcdef";
    for (const std::uint8_t byte : identity.secret()) {
        // High half first, as the reader expects: 63 is written as "3f".
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    text += '\n';
    // A draft left by an interrupted run would make the O_EXCL open below fail.
    unlinkat(folder, kDraftName, 0);
    Descriptor fd(openat(folder, kDraftName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    // Each step runs only if the one before it worked. The mode is set again because the umask may
    // have changed it, and fsync comes before the rename so that the final name never stands for
    // data not yet on disk.
    const bool written = fd.get() >= 0 && fchmod(fd.get(), 0600) == 0 &&
                         write(fd.get(), text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                         fsync(fd.get()) == 0 && fd.close();
    std::fill(text.begin(), text.end(), '\0');
    // Syncing the folder makes the rename itself last through a crash.
    if (!written || renameat(folder, kDraftName, folder, kFileName) != 0 || fsync(folder) != 0) {
        unlinkat(folder, kDraftName, 0);
        fail("cannot write", path);
    }
    return identity;
}

} // namespace

multiplayer::Identity loadIdentity(const std::filesystem::path& folder,
                                   const std::function<void(const std::string&)>& log) {
    const Descriptor fd = openFolder(folder, log);
    const std::filesystem::path path = folder / kFileName;
    if (auto identity = read(fd.get(), path, log))
        return *identity;
    log("made a new identity key in " + path.string());
    return make(fd.get(), path);
}

// A relative XDG_DATA_HOME is passed over in favour of HOME, so the result does not depend on
// where the server was started.
std::filesystem::path defaultDataFolder() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        return std::filesystem::path(data) / "korvane-rooms";
    if (const char* home = std::getenv("HOME"); home && home[0] != '\0')
        return std::filesystem::path(home) / ".local/share/korvane-rooms";
    return {};
}
