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

    // `computer` names this computer's drafts, so that it never takes another's upload in flight for a leftover.
    CloudFolder(const std::string& folder, const std::string& account, const std::string& computer);

    // Empty for an account that has never uploaded. Nothing when the file cannot be read, is cut short, is no regular
    // file of a save's size, or holds no save.
    std::optional<Snapshots> read() const;
    // Creates the folder if need be. Whatever the account's file holds at the moment it is replaced is kept beside it,
    // as `keepCopy` does, unless it is the save of `seenTime`; so is a save that another computer puts there while
    // this one replaces it. After a failure the earlier snapshots are still there. No write follows a link or replaces
    // anything but the account's file and this computer's draft.
    [[nodiscard]] bool replace(const Snapshots& snapshots, std::int64_t seenTime) const;
    // Puts the snapshots beside the account's file, under its name plus the time of their save; never over another
    // file, so a second copy of the same time gets a number. A copy of the very same contents is not made twice.
    [[nodiscard]] bool keepCopy(const Snapshots& snapshots) const;

    const std::string& path() const { return m_strPath; }

private:
    // Takes the place of the account's file, and hands back what was there, if anything, under the draft's name.
    [[nodiscard]] bool putInPlace(const std::string& draft, std::int64_t seenTime, bool& displaced) const;
    [[nodiscard]] bool replaceWithoutSwap(const std::string& draft, std::int64_t seenTime) const;
    [[nodiscard]] bool clearLeftover(const std::string& draft) const;
    // What the draft's name holds after `putInPlace`: the save that this computer had seen goes, anything else is kept.
    [[nodiscard]] bool settleDisplaced(const std::string& draft, std::int64_t seenTime) const;
    [[nodiscard]] bool moveToFreeName(const std::string& file, std::int64_t time) const;
    std::string draftPath() const { return m_strPath + '.' + m_strComputer; }

    std::string m_strPath;
    std::string m_strComputer;
};

} // namespace desktop
