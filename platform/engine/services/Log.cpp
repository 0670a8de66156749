/*
 * Writes lines with a level to standard error and drops those below a threshold, which one thread
 * may change while others write.
 */
#include "engine/Log.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>

namespace engine::log {
namespace {

// Indexed by the numeric value of Level, so the order must match the enumeration's.
constexpr std::array kLevelNames{"debug", "info", "warning", "error"};

std::atomic<Level> g_level = Level::Info;

} // namespace

void setLevel(Level level) {
    g_level = level;
}

void write(Level level, std::string_view line) {
    if (level < g_level)
        return;
    // One call, so that lines from different threads do not mix.
    const std::string text = fmt::format("{}: {}\n", kLevelNames[static_cast<std::size_t>(level)], line);
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void launchStep(std::string_view step) {
    // Tested here as well as in write, so that with debug lines off neither the clock is read nor
    // the text formatted.
    if (g_level > Level::Debug)
        return;
    const auto sinceBoot = std::chrono::steady_clock::now().time_since_epoch();
    write(Level::Debug,
          fmt::format("launch: {} at {:.3f} ms", step, std::chrono::duration<double, std::milli>(sinceBoot).count()));
}

} // namespace engine::log
