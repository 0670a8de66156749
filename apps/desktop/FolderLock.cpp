/*
 * Holds an exclusive flock on the data folder itself from construction to destruction, so the open
 * descriptor is the lock and no lock file is needed.
 */
#include "FolderLock.h"

#include <fmt/core.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace desktop {

FolderLock::FolderLock(const std::string& folder) {
    std::error_code failure;
    // Not fatal by itself: open below decides, and this error only words the message.
    std::filesystem::create_directories(folder, failure);
    m_nDescriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_nDescriptor < 0)
        throw std::runtime_error(fmt::format("cannot use {} as the data folder: {}", folder,
                                             failure ? failure.message() : std::strerror(errno)));

    // Any other failure is a file system without locks, which is no reason not to play.
    if (flock(m_nDescriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        // A constructor that throws gets no destructor call, so the descriptor has to be closed
        // here.
        close(m_nDescriptor);
        throw std::runtime_error(
            fmt::format("the game is already running on {}; give a second copy its own folder with --data", folder));
    }
}

FolderLock::~FolderLock() {
    close(m_nDescriptor);
}

} // namespace desktop
