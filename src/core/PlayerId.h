#pragma once

#include <string>

constexpr std::size_t kUuidBufferSize = 37;

// Writes 22 characters, made from the device clock in the style of a version-1 UUID, and a terminating zero into a
// buffer of kUuidBufferSize bytes. Returns 1.
int M_Create_UUID(char* out);

// The first 12 digits of such an identifier.
std::string createPlayerId();
