#pragma once

#include <fmt/core.h>

#include <string_view>

// Lines on standard error. Safe on any thread.
namespace engine::log {

enum class Level { Debug, Info, Warning, Error };

// Lines below this level are dropped; Info at first.
void setLevel(Level level);
void write(Level level, std::string_view line);

// A debug line that tells when a step of the launch ended, on the monotonic clock that every process of the machine
// shares, so that a program that started this one can time the steps from its own start.
void launchStep(std::string_view step);

template <class... Args>
void debug(fmt::format_string<Args...> format, Args&&... args) {
    write(Level::Debug, fmt::vformat(format, fmt::make_format_args(args...)));
}

template <class... Args>
void info(fmt::format_string<Args...> format, Args&&... args) {
    write(Level::Info, fmt::vformat(format, fmt::make_format_args(args...)));
}

template <class... Args>
void warning(fmt::format_string<Args...> format, Args&&... args) {
    write(Level::Warning, fmt::vformat(format, fmt::make_format_args(args...)));
}

template <class... Args>
void error(fmt::format_string<Args...> format, Args&&... args) {
    write(Level::Error, fmt::vformat(format, fmt::make_format_args(args...)));
}

} // namespace engine::log
