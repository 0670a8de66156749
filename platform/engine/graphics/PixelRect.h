#pragma once

namespace engine {

// Real pixels, from the surface's bottom-left corner.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

} // namespace engine
