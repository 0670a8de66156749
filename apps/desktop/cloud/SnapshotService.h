#pragma once

#include "cloud/CloudFolder.h"
#include "core/GameTypes.h"

#include <functional>
#include <map>

namespace desktop {

// Signs one account in and moves the game's save slots to and from the cloud folder. A transfer is over when its call
// returns, so closing the game never cuts an upload off; the result is posted to the game.
class SnapshotService {
public:
    // `onFailure` tells the player.
    SnapshotService(const std::string& folder, std::string account, std::function<void()> onFailure);

    void signIn();
    void registerSlot(int kind, std::string snapshot, std::string path);

    void fetchDate();
    void download();
    void upload();

private:
    using Snapshots = CloudFolder::Snapshots;

    struct Slot {
        std::string snapshot;
        std::string path;
    };

    bool keepUnsentProgress(const Snapshots& downloaded) const;
    bool install(const Snapshots& snapshots, bool dateOnly) const;
    bool isNewerThanLocal(const Snapshots& snapshots) const;
    std::optional<Snapshots> readSlots() const;
    void reportEmptyCloud() const;
    void reportFailure(_cloudResult result, const char* action) const;
    void abandonSync(_cloudResult result) const;

    CloudFolder m_folder;
    std::string m_strAccount;
    std::function<void()> m_fnOnFailure;
    // By _savedGameKind.
    std::map<int, Slot> m_slots;
    // Since the sign-in. After an account switch the game downloads without asking for the date.
    bool m_bDateFetched = false;
    // Of the save that this computer last fetched or uploaded.
    std::int64_t m_nSeenTime = 0;
};

} // namespace desktop
