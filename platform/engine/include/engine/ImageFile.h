#pragma once

#include "engine/Texture.h"

#include <optional>
#include <string_view>

// The bytes of WebP and PNG files. Anything else, and anything too large to be a texture, gives nothing.
namespace engine::image {

// Pixels. Every GL that the game runs on takes textures this large.
constexpr int kMaxSide = 4096;

// Reads only the header.
std::optional<Size> measure(std::string_view file);
std::optional<Image> decode(std::string_view file);
// Shrunk, keeping its proportions, so that it fits in the box; a picture that fits already keeps its size.
std::optional<Image> decode(std::string_view file, Size box);
// The size at which that decodes.
Size fitted(Size size, Size box);

// Drops the alpha, so it suits pictures of the screen.
std::optional<std::string> encodePng(const Image& image);

} // namespace engine::image
