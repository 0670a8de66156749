/*
 * Builds PNG files in memory with libpng and decodes them into a box, to check that shrinking
 * keeps the colours in place, takes little memory and gives the same pixels with and without
 * interlacing. halvedPng supplies the pictures, and pixelAt reads single pixels of a result. The
 * sharp edge between the halves shows up a column that is off by even one.
 */
#include "engine/ImageFile.h"
#include "support/PeakMemory.h"

#include <gmock/gmock.h>
#include <png.h>

using namespace engine;

namespace {

// Written a row at a time, so that not even the test holds the whole picture. The left half is opaque red, the right
// half transparent.
std::string halvedPng(int width, int height, bool interlaced) {
    std::string file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &file,
        [](png_structp writer, png_bytep bytes, png_size_t count) {
            // libpng hands back the pointer given to png_set_write_fn, so the bytes are appended
            // to the string.
            static_cast<std::string*>(png_get_io_ptr(writer))->append(reinterpret_cast<const char*>(bytes), count);
        },
        nullptr);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<std::uint8_t> row(std::size_t{4} * width, 0);
    // An odd width of 301 gives 150 red columns and 151 transparent ones.
    for (int x = 0; x < width / 2; ++x) {
        row[4 * x] = 255;
        row[4 * x + 3] = 255;
    }
    // Seven passes for Adam7, otherwise one. libpng picks the pixels of a pass itself, so each
    // pass must be given all rows.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < height; ++y)
            png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return file;
}

std::array<int, 4> pixelAt(const Image& image, int x, int y) {
    // The size_t factor comes first, so that the whole product is widened.
    const std::uint8_t* pixel = &image.pixels[4 * (std::size_t{1} * y * image.width + x)];
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

TEST(ImageFile, APngIsShrunkAsItIsRead) {
    const std::string file = halvedPng(4096, 4096, false);
    const support::PeakMemory memory;
    const std::optional<Image> image = image::decode(file, {90, 90});
    // The whole picture would take 64 MB.
    EXPECT_LT(memory.growth(), std::size_t{8} << 20);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 90);
    EXPECT_EQ(image->height, 90);
    EXPECT_THAT(pixelAt(*image, 10, 80), testing::ElementsAre(255, 0, 0, 255));
    EXPECT_THAT(pixelAt(*image, 80, 10), testing::ElementsAre(0, 0, 0, 0));
    // Column 45 covers source columns 2048 to 2093: all transparent. Column 44 covers 2002 to 2047: all red.
    EXPECT_THAT(pixelAt(*image, 44, 0), testing::ElementsAre(255, 0, 0, 255));
}

TEST(ImageFile, AnInterlacedPngShrinksAsAPlainOneDoes) {
    // The last box is larger than the picture.
    for (const Size box : {Size{300, 300}, Size{64, 48}, Size{600, 600}}) {
        const std::optional<Image> plain = image::decode(halvedPng(301, 203, false), box);
        const std::optional<Image> interlaced = image::decode(halvedPng(301, 203, true), box);
        ASSERT_TRUE(plain && interlaced);
        EXPECT_EQ(interlaced->width, plain->width);
        EXPECT_EQ(interlaced->height, plain->height);
        EXPECT_EQ(interlaced->pixels, plain->pixels) << box.width;
    }
    // Too large to be decoded whole for shrinking.
    EXPECT_FALSE(image::decode(halvedPng(2048, 2048, true), {90, 90}));
    // Without a box the same picture is decoded, so its size alone is no reason to refuse it.
    EXPECT_TRUE(image::decode(halvedPng(2048, 2048, true)));
}

} // namespace
