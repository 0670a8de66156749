#pragma once

#include "engine/Http.h"

#include <cstdint>

namespace monkey {

// No such name can exist, and no request for it leaves the process.
constexpr const char* kHost = "monkey.invalid";

// Stands for the time server and for the host of the more-games page.
engine::http::Response answerRequest(const std::string& url, std::int64_t serverTime);

} // namespace monkey
