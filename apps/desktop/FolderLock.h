#pragma once

#include <string>

namespace desktop {

// Keeps a second copy of the game off a data folder. It writes nothing there, and ends with the process however that
// ends.
class FolderLock {
public:
    // Creates the folder when it is missing. Throws when it cannot be used, or is locked already.
    explicit FolderLock(const std::string& folder);
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

private:
    int m_nDescriptor = -1;
};

} // namespace desktop
