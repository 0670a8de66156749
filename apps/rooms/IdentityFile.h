#pragma once

#include "multiplayer/Identity.h"

#include <filesystem>
#include <functional>
#include <string>

// The match server's identity key, kept in its data folder: made at the first start, read at every later one. Only
// the owner may read the folder (0700) and the file (0600); a looser folder or file is tightened, and logged.
// Throws std::runtime_error, saying why, when the key can be neither read nor made.
multiplayer::Identity loadIdentity(const std::filesystem::path& folder,
                                   const std::function<void(const std::string&)>& log);

// $XDG_DATA_HOME/korvane-rooms, or ~/.local/share/korvane-rooms; empty when neither is known.
std::filesystem::path defaultDataFolder();
