#pragma once

#include "engine/PropertyList.h"

#include <cstdint>
#include <optional>
#include <string>

namespace desktop {

// One account's snapshots in a folder that several computers can see. They are kept in a single file, so that whoever
// reads gets all of one upload and nothing of another.
class CloudFolder {
public:
    // Contents by snapshot name.
    using Snapshots = engine::Dictionary;

    // Escaped, the longest name still fits into a file name.
    static constexpr std::size_t kMaxAccountBytes = 64;

    // Unix seconds; 0 for no snapshots.
    static std::int64_t saveTime(const Snapshots& snapshots);

    CloudFolder(const std::string& folder, const std::string& account);

    // Empty for an account that has never uploaded. Nothing when the file cannot be read, is cut short, or is no
    // regular file of a save's size.
    std::optional<Snapshots> read() const;
    // Creates the folder if need be. After a failure the earlier snapshots are still there. No write follows a link
    // or replaces anything but the account's file.
    [[nodiscard]] bool replace(const Snapshots& snapshots) const;
    // Puts the snapshots beside the account's file, under its name plus the time of their save; never over another
    // file, so a second copy of the same time gets a number.
    [[nodiscard]] bool keepCopy(const Snapshots& snapshots) const;

    const std::string& path() const { return m_strPath; }

private:
    // Drafts that an end of the program left behind.
    void clearLeftoverDrafts() const;

    std::string m_strPath;
};

} // namespace desktop
