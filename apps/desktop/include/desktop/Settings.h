#pragma once

#include "engine/Log.h"

#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace desktop {

// What the player can set. An empty text leaves the game's own choice.
struct Settings {
    std::string dataFolder;
    std::string assetFolder;
    // The game's index, 0 to 15. Unset, the locale decides.
    std::optional<int> language;
    // Two letters. Empty, the locale decides.
    std::string country;

    // Both or neither: the folder that stands for the cloud, and who signs in to it.
    std::string cloudFolder;
    std::string account;

    // Each host is "name" or "name:port", and is reached over HTTPS.
    std::string timeHost;
    std::string contentHost;
    std::string policyHost;
    std::string certificateFile;

    std::string matchServer;
    std::string matchAppId;
    // The identity key that the match server prints, as 64 hexadecimal digits; empty when not pinned.
    std::string matchServerKey;

    bool debugKeys = false;
    engine::log::Level logLevel = engine::log::Level::Info;
};

// Lets flags, the environment and a config file, in that order of rank, fill the settings.
// `configFile` is read, if it exists, when no other is named.
void addOptions(CLI::App& app, Settings& settings, const std::string& configFile = {});
// Nothing when the program may go on. Otherwise its exit status; the help or the error has been printed.
std::optional<int> parseCommandLine(CLI::App& app, int argc, const char* const* argv);

// In the user's XDG folders; empty when there is no home.
std::string defaultDataFolder();
std::string defaultConfigFile();
// Found from the program's own place.
std::string defaultAssetFolder();

} // namespace desktop
