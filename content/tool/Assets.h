#pragma once

#include "Support.h"

#include <pugixml.hpp>

namespace content {

struct File {
    std::string path; // Relative to the assets folder.
    std::string bytes;
};
using Files = std::vector<File>;

// The files of one asset of an expanded sheet. Errors name the asset and its place in the sheet.
Files makeAsset(pugi::xml_node asset);

// The animation file, the atlas file and the atlas image, in this order.
Files makeSkeleton(pugi::xml_node skeleton);

Files makeSound(pugi::xml_node sound);

} // namespace content
