#pragma once

#include "multiplayer/Types.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace multiplayer {

// The public half of a match server's identity: an X25519 key, written as 64 hexadecimal digits.
using PublicKey = std::array<std::uint8_t, 32>;

// Nothing unless the text is 64 hexadecimal digits, of either case.
std::optional<PublicKey> parsePublicKey(std::string_view text);
std::string toText(const PublicKey& key);

// Fills the bytes from the operating system's source of randomness.
void randomBytes(std::span<std::uint8_t> bytes);

// A match server's lasting key pair. A game that was given the public half refuses a server that cannot show that it
// holds the secret one; the server keeps that in a file of its own.
class Identity {
public:
    static constexpr std::size_t kSecretSize = 32;

    // A new pair, from the operating system's random bytes.
    static Identity generate();
    // Nothing unless the secret has `kSecretSize` bytes.
    static std::optional<Identity> fromSecret(ByteView secret);

    Identity(const Identity& other);
    Identity& operator=(const Identity& other);
    // Wipes the secret.
    ~Identity();

    const PublicKey& publicKey() const { return m_public; }
    ByteView secret() const { return m_secret; }

private:
    Identity() = default;

    std::array<std::uint8_t, kSecretSize> m_secret{};
    PublicKey m_public{};
};

} // namespace multiplayer
