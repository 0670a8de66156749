#pragma once

#include <fmt/core.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace content {

namespace fs = std::filesystem;

// A fault in a source file, worded for the person who wrote it.
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

template <class... Args>
[[noreturn]] void fail(fmt::format_string<Args...> format, Args&&... args) {
    throw Error(fmt::format(format, std::forward<Args>(args)...));
}

std::string readFile(const fs::path& path);

// Creates missing folders. A file that already has these bytes is left untouched.
void writeFile(const fs::path& path, std::string_view bytes);

// Whether a path, taken from inside a folder, names something below it: it has no root and never climbs out.
bool staysInside(const fs::path& path);

// The files of a folder that have this extension, sorted.
std::vector<fs::path> filesIn(const fs::path& folder, std::string_view extension);

std::string trim(std::string_view text);

// Splits at any of the separators, except inside parentheses. Pieces are trimmed and empty ones dropped.
std::vector<std::string> split(std::string_view text, std::string_view separators = " \t\n");

std::string replaceAll(std::string text, std::string_view from, std::string_view to);

// The text as a string literal that is good for both JSON and C++.
std::string quote(const std::string& text);

std::string join(const std::vector<std::string>& pieces, std::string_view separator);

} // namespace content
