#pragma once

#include "engine/Texture.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace support {

// Tells which pixels of a digit picture are its face: those at least half as bright as the picture's brightest, so
// that a dark outline counts as background.
class DigitFace {
public:
    explicit DigitFace(const engine::Image& image) : m_image(image) {
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                m_nBrightest = std::max(m_nBrightest, brightness(x, y));
    }

    bool operator()(int x, int y) const { return 2 * brightness(x, y) >= m_nBrightest; }

private:
    int brightness(int x, int y) const {
        const std::uint8_t* pixel = &m_image.pixels[(static_cast<std::size_t>(y) * m_image.width + x) * 4];
        return std::max({pixel[0], pixel[1], pixel[2]});
    }

    const engine::Image& m_image;
    int m_nBrightest = 0;
};

} // namespace support
