#pragma once

#include "Texts.h"

#include <pugixml.hpp>

namespace content {

// Writes the assets that differ from those noted in `record`, removes those that are gone, and updates the record.
// `toolVersion` is any text that changes when the way of making assets does. Returns how many were made.
size_t build(const pugi::xml_document& assets, const fs::path& folder, const fs::path& record,
             const std::string& toolVersion);

// Writes contact sheets of the assets whose path contains `filter`, and returns their paths: `stem`-1.png and so on.
std::vector<fs::path> preview(const pugi::xml_document& assets, const std::string& filter, size_t language,
                              const fs::path& stem);

// One line for each key that a language lacks or should not have, and for each text with a glyph that no font has.
std::vector<std::string> checkTexts(const Texts& texts);

// One line for each label that had to shrink below a readable size.
std::vector<std::string> checkLabels(const pugi::xml_document& assets);

} // namespace content
