#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace multiplayer {

inline constexpr const char* kDefaultHost = "127.0.0.1";
inline constexpr std::uint16_t kDefaultPort = 47615;

// Where a match server listens: a host name or IPv4 address, and a UDP port.
struct Endpoint {
    std::string host = kDefaultHost;
    std::uint16_t port = kDefaultPort;

    // Reads "HOST:PORT"; nothing when the text has any other form.
    static std::optional<Endpoint> parse(std::string_view text);
    std::string toString() const;

    bool operator==(const Endpoint&) const = default;
};

} // namespace multiplayer
