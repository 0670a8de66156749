#pragma once

#include "Texts.h"

#include <pugixml.hpp>

namespace content {

// Reads a sheet with the kit and unrolls its loops, components and expressions. The children of the result are
// the sheet's assets, each complete in itself and marked with a `source` attribute of the form "file:line".
pugi::xml_document expandSheet(const fs::path& sheet, const fs::path& kitFolder, const Texts& texts);

std::string markup(pugi::xml_node node);

// Fails when the attribute is missing.
std::string required(pugi::xml_node node, const char* attribute);

double number(pugi::xml_node node, const char* attribute, double fallback);

} // namespace content
