/*
 * Keeps one settings object for the process and builds service addresses.
 */
#include "core/GameSettings.h"

GameSettings& GameSettings::current() {
    static GameSettings settings;
    return settings;
}

std::string httpsUrl(const std::string& host, const std::string& path) {
    const std::string scheme = "https://";
    // The scheme is added only where the host lacks it.
    return (host.starts_with(scheme) ? host : scheme + host) + path;
}
