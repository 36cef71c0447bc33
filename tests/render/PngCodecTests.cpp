// PNG decoding that shrinks rows as the decoder hands them out: the same pixels as decoding the whole
// picture and shrinking it after, for every size and scale, interlaced files included; and writing.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/ImageDownscale.h"
#include "render/PngCodec.h"

namespace corvx::testing {
namespace {

// A picture with every kind of texel a sprite sheet has: opaque, transparent and half-covered edges.
DecodedImage Speckled(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    DecodedImage image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        for (size_t k = 0; k < 3; ++k) image.rgba[i + k] = static_cast<uint8_t>(random());
        const unsigned kind = random() % 4;
        image.rgba[i + 3] = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<uint8_t>(random());
    }
    return image;
}

class PngFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("corvx-png-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    static std::vector<uint8_t> Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Bytes of `image` as a PNG, written by the game's own writer or, interlaced, by libpng directly.
    std::vector<uint8_t> Encode(const DecodedImage& image, bool interlaced) {
        const std::filesystem::path file = folder_ / "picture.png";
        if (!interlaced) {
            PngCodec::Write(image, file.string());
            return Read(file);
        }
        std::FILE* out = std::fopen(file.c_str(), "wb");
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        std::vector<png_bytep> rows(static_cast<size_t>(image.height));
        for (int y = 0; y < image.height; ++y)
            rows[static_cast<size_t>(y)] =
                const_cast<png_bytep>(image.rgba.data()) + static_cast<size_t>(image.width) * 4 * y;
        png_init_io(png, out);
        png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height),
                     8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        return Read(file);
    }

    std::filesystem::path folder_;
};

TEST_F(PngFiles, RowsShrunkAsTheyAreDecodedMatchTheWholePictureShrunkAfter) {
    const struct { int width, height; } sizes[] = {{1, 1}, {3, 2}, {2, 7}, {17, 9}, {64, 37}, {301, 157}};
    const float scales[] = {1.0f, 0.875f, 0.75f, 0.5f, 0.375f, 0.125f};
    unsigned seed = 1;
    for (const bool interlaced : {false, true}) {
        for (const auto& size : sizes) {
            const DecodedImage original = Speckled(size.width, size.height, seed++);
            const std::vector<uint8_t> bytes = Encode(original, interlaced);
            for (const float scale : scales) {
                SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " at " +
                             std::to_string(scale) + (interlaced ? " interlaced" : ""));
                const DecodedImage streamed = PngCodec::Decode(bytes, scale);
                const DecodedImage whole = ImageDownscale::Shrink(PngCodec::Decode(bytes, 1), scale);
                EXPECT_EQ(streamed.width, ImageDownscale::ScaledSide(size.width, scale));
                EXPECT_EQ(streamed.height, ImageDownscale::ScaledSide(size.height, scale));
                EXPECT_EQ(streamed.SourceWidth(), size.width);
                EXPECT_EQ(streamed.SourceHeight(), size.height);
                EXPECT_EQ(streamed.rgba, whole.rgba);
                // And the same as shrinking the pixels that went into the file: nothing is lost on the way.
                EXPECT_EQ(streamed.rgba, ImageDownscale::Shrink(original, scale).rgba);
            }
        }
    }
}

TEST_F(PngFiles, WrittenPicturesReadBackUnchanged) {
    const DecodedImage original = Speckled(45, 23, 7);
    EXPECT_EQ(PngCodec::Decode(Encode(original, false)).rgba, original.rgba);
}

TEST_F(PngFiles, WritingWhereNoFileCanBeMadeNamesTheFile) {
    const std::string file = (folder_ / "missing-folder" / "shot.png").string();
    try {
        PngCodec::Write(Speckled(2, 2, 3), file);
        FAIL() << "wrote into a folder that does not exist";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("Cannot write '" + file + "'"), std::string::npos)
            << error.what();
    }
    EXPECT_THROW(PngCodec::Write(DecodedImage{}, (folder_ / "empty.png").string()), std::runtime_error);
}

// A link at the picture's name (planted after the run's check) is refused, never written through: the
// file it points at keeps its bytes, and a dangling link makes no file at its target.
TEST_F(PngFiles, WritingThroughALinkIsRefused) {
    const std::filesystem::path target = folder_ / "notes.txt";
    { std::ofstream(target) << "the player's notes"; }
    std::filesystem::create_symlink(target, folder_ / "shot.png");
    std::filesystem::create_symlink(folder_ / "elsewhere.png", folder_ / "dangling.png");
    for (const char* name : {"shot.png", "dangling.png"}) {
        const std::string file = (folder_ / name).string();
        try {
            PngCodec::Write(Speckled(2, 2, 3), file);
            ADD_FAILURE() << "wrote through the link " << file;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "Cannot write '" + file + "': it is a link");
        }
    }
    std::ifstream kept(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the player's notes");
    EXPECT_FALSE(std::filesystem::exists(folder_ / "elsewhere.png"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "shot.png"));
}

TEST_F(PngFiles, CutShortOrOversizedFilesAreRefused) {
    const std::vector<uint8_t> bytes = Encode(Speckled(40, 40, 11), false);
    for (const size_t keep : {size_t{8}, size_t{33}, bytes.size() / 2, bytes.size() - 13}) {
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(keep));
        EXPECT_THROW(PngCodec::Decode(cut, 0.5f), std::runtime_error) << keep << " bytes";
    }
    // The header claims a width past the limit: refused before any row is allocated.
    std::vector<uint8_t> huge = bytes;
    ASSERT_EQ(PngCodec::Decode(huge).width, 40);
    const uint32_t width = PngCodec::MaxSide + 1;
    for (int i = 0; i < 4; ++i) huge[16 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
    // With the header's checksum made right again, so the limit is what refuses it.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 12; i < 29; ++i) {
        crc ^= huge[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i) huge[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    EXPECT_THROW(PngCodec::Decode(huge), std::runtime_error);
}

}  // namespace
}  // namespace corvx::testing
