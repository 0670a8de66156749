#include "engine/ImageFile.h"

#include "engine/Background.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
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

std::uint32_t bigEndian(std::string_view bytes) {
    std::uint32_t value = 0;
    for (const char byte : bytes)
        value = value << 8 | static_cast<std::uint8_t>(byte);
    return value;
}

// The size that the first chunk gives. Everything else of the file may be large or compressed, so none of it is read.
std::optional<Size> pngHeaderSize(std::string_view file) {
    constexpr std::string_view kSignature{"\x89PNG\r\n\x1a\n", 8};
    constexpr std::string_view kHeaderStart{"\0\0\0\x0dIHDR", 8};
    if (file.size() < 24 || !file.starts_with(kSignature) || file.substr(8, 8) != kHeaderStart)
        return std::nullopt;
    const std::uint32_t width = bigEndian(file.substr(16, 4));
    const std::uint32_t height = bigEndian(file.substr(20, 4));
    if (width == 0 || height == 0)
        return std::nullopt;
    return Size{static_cast<float>(width), static_cast<float>(height)};
}

std::optional<Size> headerSize(std::string_view file) {
    if (isPng(file))
        return pngHeaderSize(file);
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

void premultiplyRow(std::uint8_t* pixel, std::size_t count) {
    for (const std::uint8_t* end = pixel + 4 * count; pixel != end; pixel += 4)
        for (int channel = 0; channel < 3; ++channel)
            pixel[channel] = static_cast<std::uint8_t>((pixel[channel] * pixel[3] + 127) / 255);
}

// An interlaced picture comes in passes over the whole of it, so it cannot be shrunk as it arrives; one of at most this
// many pixels may still be decoded whole first.
constexpr std::size_t kMostInterlacedPixels = std::size_t{1024} * 1024;

struct PngSource {
    std::string_view file;
    std::size_t at = 0;
};

void readPngBytes(png_structp png, png_bytep bytes, png_size_t count) {
    auto& source = *static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source.file.size() - source.at)
        png_error(png, "the file ends early");
    std::copy_n(source.file.data() + source.at, count, bytes);
    source.at += count;
}

void quietPngWarning(png_structp, png_const_charp) {}

// A picture decoded in the background gives way to a quit between its rows.
void stopIfAsked(png_structp png) {
    if (background::isStopping())
        png_error(png, "stopped");
}

// Which source rows or columns each target one averages: [starts[i], starts[i + 1]), as `shrunk` takes them.
std::vector<int> spans(int source, int target) {
    std::vector<int> starts(target + 1);
    for (int i = 0; i <= target; ++i)
        starts[i] = i == target ? source : i * source / target;
    return starts;
}

// Adds one premultiplied source row into the sums of the target row that it belongs to.
void addRow(const std::uint8_t* row, const std::vector<int>& columns, std::vector<std::uint64_t>& sums) {
    for (std::size_t x = 0; x + 1 < columns.size(); ++x) {
        std::uint64_t* sum = &sums[4 * x];
        for (const std::uint8_t* pixel = row + 4 * columns[x]; pixel != row + 4 * columns[x + 1]; pixel += 4)
            for (int channel = 0; channel < 4; ++channel)
                sum[channel] += pixel[channel];
    }
}

void emitRow(std::vector<std::uint64_t>& sums, const std::vector<int>& columns, int rows, std::uint8_t* out) {
    for (std::size_t x = 0; x + 1 < columns.size(); ++x) {
        const std::uint64_t count = std::uint64_t{1} * rows * (columns[x + 1] - columns[x]);
        for (int channel = 0; channel < 4; ++channel)
            out[4 * x + channel] = static_cast<std::uint8_t>((sums[4 * x + channel] + count / 2) / count);
    }
    std::ranges::fill(sums, 0);
}

// What the PNG reader fills. A failure leaves the reader by a long jump, which would skip the destructors of anything
// made on the way, so all of it is made before and lives here.
struct PngBuffers {
    std::vector<std::uint8_t> row;
    std::vector<std::uint8_t> whole;
    std::vector<std::uint64_t> sums;
    std::vector<int> rows;
    std::vector<int> columns;
};

// Asks for rows of 8-bit RGBA whatever the file holds. True for an interlaced file.
bool askForRgba(png_structp png, png_infop info) {
    const png_byte type = png_get_color_type(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    const bool interlaced = png_set_interlace_handling(png) > 1;
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t{4} * png_get_image_width(png, info))
        png_error(png, "unexpected row size");
    return interlaced;
}

void readWholePng(png_structp png, std::vector<std::uint8_t>& target, png_uint_32 width, png_uint_32 height) {
    target.resize(std::size_t{4} * width * height);
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            stopIfAsked(png);
            png_read_row(png, &target[std::size_t{4} * width * y], nullptr);
        }
    }
}

// Folds each row into the smaller picture as it is read, so that the whole never needs to be in memory.
void readShrinkingPng(png_structp png, Image& image, PngBuffers& buffers, png_uint_32 width, png_uint_32 height) {
    buffers.row.resize(std::size_t{4} * width);
    buffers.sums.resize(std::size_t{4} * image.width);
    buffers.rows = spans(static_cast<int>(height), image.height);
    buffers.columns = spans(static_cast<int>(width), image.width);
    std::size_t target = 0;
    for (png_uint_32 y = 0; y < height; ++y) {
        stopIfAsked(png);
        png_read_row(png, buffers.row.data(), nullptr);
        premultiplyRow(buffers.row.data(), width);
        addRow(buffers.row.data(), buffers.columns, buffers.sums);
        if (static_cast<int>(y) + 1 == buffers.rows[target + 1]) {
            emitRow(buffers.sums, buffers.columns, buffers.rows[target + 1] - buffers.rows[target],
                    &image.pixels[std::size_t{4} * image.width * target]);
            ++target;
        }
    }
}

// Decodes into `image`, whose size is set: the picture's own, or smaller.
bool decodePng(std::string_view file, Image& image) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, quietPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngSource source{file};
    PngBuffers buffers;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, readPngBytes);
    png_set_user_limits(png, kMaxSide, kMaxSide);
    // Text, colour profiles and the like change no pixel, and some are compressed: a few kilobytes of them can take
    // seconds to unpack. All but the palette and the transparency are skipped unread.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const bool interlaced = askForRgba(png, info);
    const bool shrinks = image.width != static_cast<int>(width) || image.height != static_cast<int>(height);
    if (shrinks && interlaced && std::size_t{1} * width * height > kMostInterlacedPixels)
        png_error(png, "too large to shrink");
    if (shrinks && !interlaced)
        readShrinkingPng(png, image, buffers, width, height);
    else
        readWholePng(png, shrinks ? buffers.whole : image.pixels, width, height);
    png_destroy_read_struct(&png, &info, nullptr);

    if (!shrinks) {
        premultiply(image);
    } else if (interlaced) {
        Image decoded{static_cast<int>(width), static_cast<int>(height), std::move(buffers.whole)};
        premultiply(decoded);
        image = shrunk(decoded, image.width, image.height);
    }
    return true;
}

// Of the file that the WebP decoder takes at a time, so that a quit need not wait for a whole large picture.
constexpr std::size_t kWebpStep = 64 << 10;

bool decodeWebp(std::string_view file, Image& image, const Size& size) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return false;
    if (image.width != static_cast<int>(size.width) || image.height != static_cast<int>(size.height)) {
        config.options.use_scaling = 1;
        config.options.scaled_width = image.width;
        config.options.scaled_height = image.height;
    }
    config.output.colorspace = MODE_rgbA; // premultiplied
    config.output.is_external_memory = 1;
    config.output.u.RGBA = {image.pixels.data(), image.width * 4, image.pixels.size()};
    const std::unique_ptr<WebPIDecoder, decltype(&WebPIDelete)> decoder(WebPIDecode(nullptr, 0, &config), WebPIDelete);
    if (!decoder)
        return false;
    for (std::size_t given = 0; given < file.size() && !background::isStopping();) {
        given = std::min(file.size(), given + kWebpStep);
        const VP8StatusCode status = WebPIUpdate(decoder.get(), bytesOf(file), given);
        if (status == VP8_STATUS_OK)
            return true;
        if (status != VP8_STATUS_SUSPENDED)
            return false;
    }
    return false;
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
    // Both decoders shrink as they go, so a large picture never needs its full size in memory.
    Image image{static_cast<int>(target.width), static_cast<int>(target.height)};
    image.pixels.resize(std::size_t{4} * image.width * image.height);
    if (!(isPng(file) ? decodePng(file, image) : decodeWebp(file, image, *size)))
        return std::nullopt;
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
