/*
 * Makes X25519 key pairs with libsodium and turns public keys into hex text and back. `generate`
 * draws a random secret and hands it to `fromSecret`, which derives the public key from it.
 */
#include "multiplayer/Identity.h"

#include "Sodium.h"

#include <cstring>

namespace multiplayer {

std::optional<PublicKey> parsePublicKey(std::string_view text) {
    PublicKey key{};
    std::size_t length = 0;
    const char* end = nullptr;
    // Given an end pointer, `sodium_hex2bin` succeeds even if it stops early at a character that
    // is not hex, so the length and the end are checked too.
    if (text.size() != 2 * key.size() ||
        sodium_hex2bin(key.data(), key.size(), text.data(), text.size(), nullptr, &length, &end) != 0 ||
        length != key.size() || end != text.data() + text.size())
        return std::nullopt;
    return key;
}

std::string toText(const PublicKey& key) {
    // `sodium_bin2hex` also writes a terminating zero, which is taken off again below.
    std::string text(2 * key.size() + 1, '\0');
    sodium_bin2hex(text.data(), text.size(), key.data(), key.size());
    text.pop_back();
    return text;
}

void randomBytes(std::span<std::uint8_t> bytes) {
    sodium::ready();
    randombytes_buf(bytes.data(), bytes.size());
}

Identity Identity::generate() {
    std::array<std::uint8_t, kSecretSize> secret;
    randomBytes(secret);
    Identity identity = *fromSecret(secret);
    // The identity has its own copy by now; a plain `memset` here could be optimised away.
    sodium_memzero(secret.data(), secret.size());
    return identity;
}

std::optional<Identity> Identity::fromSecret(ByteView secret) {
    sodium::ready();
    if (secret.size() != kSecretSize)
        return std::nullopt;
    Identity identity;
    std::memcpy(identity.m_secret.data(), secret.data(), kSecretSize);
    crypto_scalarmult_base(identity.m_public.data(), identity.m_secret.data());
    return identity;
}

Identity::Identity(const Identity& other) = default;
Identity& Identity::operator=(const Identity& other) = default;

// Each copy of an identity holds the secret itself, and so wipes its own.
Identity::~Identity() {
    sodium_memzero(m_secret.data(), m_secret.size());
}

} // namespace multiplayer
