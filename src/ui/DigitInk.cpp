#include "ui/DigitInk.h"

#include "engine/Files.h"
#include "engine/ImageFile.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace ui {

using namespace engine;

namespace {

constexpr int kDigits = 10;

// The clear columns and rows at the four sides of a digit's face. The face is what is at least half as bright as the
// brightest pixel: the dark outline around it reads as the board behind.
struct Margins {
    int left = 0, right = 0, bottom = 0, top = 0;
};

int brightness(const Image& image, int x, int y) {
    const std::uint8_t* pixel = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return std::max({pixel[0], pixel[1], pixel[2]});
}

// Of the columns [first, first + width) of the image; nothing when they hold no face.
std::optional<Margins> marginsOf(const Image& image, int first, int width) {
    int brightest = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = first; x < first + width; ++x)
            brightest = std::max(brightest, brightness(image, x, y));
    if (brightest == 0)
        return std::nullopt;
    int left = width, right = -1, top = image.height, bottom = -1;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (2 * brightness(image, first + x, y) < brightest)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return Margins{left, width - 1 - right, image.height - 1 - bottom, top};
}

std::optional<Image> readImage(const std::string& path) {
    const auto file = files::read(path);
    return file ? image::decode(*file) : std::nullopt;
}

DigitInk combine(Size box, const std::vector<Margins>& found) {
    if (found.empty())
        return {};
    DigitInk ink;
    ink.box = box;
    const auto least = [&](int Margins::*side) { return static_cast<float>(std::ranges::min(found, {}, side).*side); };
    ink.left = least(&Margins::left);
    ink.right = least(&Margins::right);
    ink.bottom = least(&Margins::bottom);
    ink.top = least(&Margins::top);
    // Any digit may follow any other, so the average pair stands as far apart as the average margins add up to.
    float sum = 0;
    for (const Margins& margins : found)
        sum += static_cast<float>(margins.left + margins.right);
    ink.gap = sum / static_cast<float>(found.size());
    return ink;
}

} // namespace

DigitInk measureDigitFiles(const std::function<std::string(int digit)>& pathOf) {
    Size box;
    std::vector<Margins> found;
    for (int digit = 0; digit < kDigits; ++digit) {
        const auto image = readImage(pathOf(digit));
        const auto margins = image ? marginsOf(*image, 0, image->width) : std::nullopt;
        if (!margins)
            continue;
        box = {static_cast<float>(image->width), static_cast<float>(image->height)};
        found.push_back(*margins);
    }
    return combine(box, found);
}

DigitInk measureDigitSheet(const std::string& path) {
    const auto image = readImage(path);
    if (!image)
        return {};
    const int width = image->width / kDigits;
    std::vector<Margins> found;
    for (int digit = 0; digit < kDigits && width > 0; ++digit)
        if (const auto margins = marginsOf(*image, digit * width, width))
            found.push_back(*margins);
    return combine({static_cast<float>(width), static_cast<float>(image->height)}, found);
}

float scaleToFit(float room, float reach) {
    if (!(reach > 0))
        return 1;
    return std::max(0.0f, room) / reach;
}

} // namespace ui
