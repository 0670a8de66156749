#include "engine/ImageFile.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <webp/decode.h>

namespace engine::image {
namespace {

const std::uint8_t* bytesOf(std::string_view file) {
    return reinterpret_cast<const std::uint8_t*>(file.data());
}

bool isPng(std::string_view file) {
    return file.starts_with("\x89PNG");
}

class Png {
public:
    Png() { m_image.version = PNG_IMAGE_VERSION; }
    Png(const Png&) = delete;
    Png& operator=(const Png&) = delete;
    ~Png() { png_image_free(&m_image); }

    bool readHeader(std::string_view file) {
        return png_image_begin_read_from_memory(&m_image, file.data(), file.size());
    }
    png_image* get() { return &m_image; }
    png_image* operator->() { return &m_image; }

private:
    png_image m_image{};
};

std::optional<Size> headerSize(std::string_view file) {
    if (isPng(file)) {
        Png png;
        if (!png.readHeader(file))
            return std::nullopt;
        return Size{static_cast<float>(png->width), static_cast<float>(png->height)};
    }
    int width = 0;
    int height = 0;
    if (!WebPGetInfo(bytesOf(file), file.size(), &width, &height))
        return std::nullopt;
    return Size{static_cast<float>(width), static_cast<float>(height)};
}

void premultiply(Image& image) {
    for (std::size_t at = 0; at < image.pixels.size(); at += 4) {
        std::uint8_t* pixel = &image.pixels[at];
        for (int channel = 0; channel < 3; ++channel)
            pixel[channel] = static_cast<std::uint8_t>((pixel[channel] * pixel[3] + 127) / 255);
    }
}

bool decodePng(std::string_view file, Image& image) {
    Png png;
    if (!png.readHeader(file))
        return false;
    png->format = PNG_FORMAT_RGBA;
    if (!png_image_finish_read(png.get(), nullptr, image.pixels.data(), 0, nullptr))
        return false;
    premultiply(image);
    return true;
}

// Each pixel of the smaller image is the mean of the pixels of the larger one that it covers.
Image shrunk(const Image& source, int width, int height) {
    Image target{width, height, std::vector<std::uint8_t>(std::size_t{4} * width * height)};
    for (int y = 0; y < height; ++y) {
        const int top = y * source.height / height;
        const int bottom = std::max(top + 1, (y + 1) * source.height / height);
        for (int x = 0; x < width; ++x) {
            const int left = x * source.width / width;
            const int right = std::max(left + 1, (x + 1) * source.width / width);
            std::array<std::uint64_t, 4> sums{};
            for (int row = top; row < bottom; ++row) {
                const std::uint8_t* pixel = &source.pixels[4 * (std::size_t{1} * row * source.width + left)];
                for (int column = left; column < right; ++column, pixel += 4)
                    for (int channel = 0; channel < 4; ++channel)
                        sums[channel] += pixel[channel];
            }
            const std::uint64_t count = std::uint64_t{1} * (bottom - top) * (right - left);
            std::uint8_t* out = &target.pixels[4 * (std::size_t{1} * y * width + x)];
            for (int channel = 0; channel < 4; ++channel)
                out[channel] = static_cast<std::uint8_t>((sums[channel] + count / 2) / count);
        }
    }
    return target;
}

bool decodeWebp(std::string_view file, Image& image, const Size& size) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return false;
    // The decoder scales as it goes, so a large picture never needs its full size in memory.
    if (image.width != static_cast<int>(size.width) || image.height != static_cast<int>(size.height)) {
        config.options.use_scaling = 1;
        config.options.scaled_width = image.width;
        config.options.scaled_height = image.height;
    }
    config.output.colorspace = MODE_rgbA; // premultiplied
    config.output.is_external_memory = 1;
    config.output.u.RGBA = {image.pixels.data(), image.width * 4, image.pixels.size()};
    return WebPDecode(bytesOf(file), file.size(), &config) == VP8_STATUS_OK;
}

} // namespace

std::optional<Size> measure(std::string_view file) {
    const std::optional<Size> size = headerSize(file);
    if (!size || size->width > kMaxSide || size->height > kMaxSide)
        return std::nullopt;
    return size;
}

std::optional<Image> decode(std::string_view file) {
    return decode(file, {kMaxSide, kMaxSide});
}

std::optional<Image> decode(std::string_view file, Size box) {
    const std::optional<Size> size = measure(file);
    if (!size)
        return std::nullopt;
    const Size target = fitted(*size, box);
    // PNG cannot scale while it decodes, so it is decoded whole and shrunk once.
    const Size decoded = isPng(file) ? *size : target;
    Image image{static_cast<int>(decoded.width), static_cast<int>(decoded.height)};
    image.pixels.resize(std::size_t{4} * image.width * image.height);
    if (!(isPng(file) ? decodePng(file, image) : decodeWebp(file, image, *size)))
        return std::nullopt;
    if (decoded != target)
        image = shrunk(image, static_cast<int>(target.width), static_cast<int>(target.height));
    return image;
}

Size fitted(Size size, Size box) {
    if (size.width <= box.width && size.height <= box.height)
        return size;
    const float scale = std::min(box.width / size.width, box.height / size.height);
    const auto side = [scale](float length, float most) {
        return std::clamp(std::round(length * scale), 1.0f, std::max(1.0f, most));
    };
    return {side(size.width, box.width), side(size.height, box.height)};
}

std::optional<std::string> encodePng(const Image& image) {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(image.pixels.size());
    for (auto pixel = image.pixels.begin(); pixel != image.pixels.end(); pixel += 4)
        rgb.insert(rgb.end(), pixel, pixel + 3);

    Png png;
    png->width = image.width;
    png->height = image.height;
    png->format = PNG_FORMAT_RGB;
    png->flags = PNG_IMAGE_FLAG_FAST;
    png_alloc_size_t length = PNG_IMAGE_PNG_SIZE_MAX(*png.get());
    std::string file(length, '\0');
    if (!png_image_write_to_memory(png.get(), file.data(), &length, 0, rgb.data(), 0, nullptr))
        return std::nullopt;
    file.resize(length);
    return file;
}

} // namespace engine::image
