#pragma once

#include "engine/Files.h"
#include "engine/PropertyList.h"

#include <functional>
#include <string>
#include <string_view>

// Names, reading and writing of the files in the writable folder. Every write replaces its file atomically.
namespace save {

constexpr const char* kGameFile = "savedGameData.txt";
constexpr const char* kEtcFile = "etcGameData.txt";
constexpr const char* kFlagFile = "issavedGameData.txt";
constexpr const char* kStageFile = "mapcleardata_1.txt";
constexpr const char* kNonstopFile = "mapcleardata_2.txt";
constexpr const char* kAccountFile = "261606000b153206.txt";
constexpr const char* kCloudDateFile = "5750465dv2.txt";

// The play-time claim, kept in rewardTimePath of hGameControl: beside the account's etc values, or in that very file
// when the account id is short.
constexpr const char* kRewardTimeKey = "eSaveKind_RewardTime";

// The snapshot that holds kCloudDateFile.
constexpr const char* kCloudDateSnapshot = "50405147v2";

// In kFlagFile, which stays on this computer: "0" once an upload or a download has made the account's save files the
// cloud's, "1" from the next save of progress on, which no upload has carried yet. Missing for files that have never
// travelled: they are uploaded at every chance, and no copy of them is kept.
std::string unsentProgressKey(std::string_view accountId);

// How many characters of the account id a file name carries.
constexpr std::size_t kShortAccountPiece = 8;
constexpr std::size_t kWholeAccountPiece = 200; // as much as a file name has room for

// Inserts the start of the account id before the path's ".txt". Separators and control characters become '_', so no
// id can lead out of the folder.
std::string withAccount(const std::string& path, std::string_view accountId,
                        std::size_t pieceLength = kShortAccountPiece);

// Sets the keys and keeps the file's others. A missing file starts from `fallbackPath`, if there is such a file. A file
// that does not parse is first set aside under its name plus ".damaged"; it then starts again from `whole`, the values
// that the game holds for that file, so that what was lost with it is written back too. So does a damaged fallback.
engine::files::Outcome updateDictionary(const std::string& path, const engine::Dictionary& changes,
                                        const std::string& fallbackPath = {},
                                        const std::function<engine::Dictionary()>& whole = {});

// The file of kRewardTimeKey is the etc file itself.
bool isRewardTimeInEtcFile(std::string_view accountId);

// Empty when the file is missing or cannot be read.
std::string readText(const std::string& path);
// Logs a failure.
bool writeText(const std::string& path, std::string_view text);

} // namespace save
