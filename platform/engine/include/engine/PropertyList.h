#pragma once

#include "engine/Files.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A flat property-list dictionary, every value as text.
using Dictionary = std::map<std::string, std::string>;

namespace plist {

// Reads XML whose root is a dictionary. Numbers come as their text and booleans as "1" and "0"; nested values are
// skipped. Nothing when the text is not such a list.
std::optional<Dictionary> parse(std::string_view xml);
// XML with string values, under the standard property-list document type.
std::string serialise(const Dictionary& dictionary);

// Nothing when the file is missing or does not parse.
std::optional<Dictionary> read(const std::string& path);
// Through files::write.
[[nodiscard]] files::Outcome write(const std::string& path, const Dictionary& dictionary);

} // namespace plist
} // namespace engine
