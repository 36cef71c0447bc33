// The PNG header check: the claimed size is read without decoding, and sizes past the largest texture
// are refused by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ImageHeader.h"

using namespace corvx;

namespace {

// The signature and a header chunk claiming `width` x `height` (the chunk's checksum is not read).
std::vector<uint8_t> PngHeader(uint32_t width, uint32_t height) {
    // Eight signature bytes, then the chunk length 13 and the chunk type. The width therefore
    // starts at offset 16 and the height at 20.
    std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                  0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    // PNG stores numbers with the highest byte first: 2915 becomes 00 00 0B 63.
    for (const uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
    // Five more header fields complete the 13 bytes; the last four zeros stand in the place of the
    // checksum.
    bytes.insert(bytes.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return bytes;
}

TEST(ImageHeader, ReadsTheClaimedSizeOfAPngOnly) {
    const auto size = ImageHeader::ReadPngSize(PngHeader(2915, 1440));
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 2915u);
    EXPECT_EQ(size->height, 1440u);
    std::vector<uint8_t> notIhdr = PngHeader(1, 1);
    notIhdr[12] = 'J';
    std::vector<uint8_t> wrongLength = PngHeader(1, 1);
    // Offset 11 is the low byte of the chunk length, which turns 13 into 12.
    wrongLength[11] = 12;
    std::vector<uint8_t> cutShort = PngHeader(1, 1);
    // The height ends at byte 24, so 23 bytes cut off its last one.
    cutShort.resize(23);
    const std::vector<uint8_t> refused[] = {
        {},
        cutShort,
        notIhdr,
        wrongLength,
        {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& bytes : refused) EXPECT_FALSE(ImageHeader::ReadPngSize(bytes)) << bytes.size();
}

TEST(ImageHeader, RefusesSizesNoTextureOfThisGameHasNamingTheFile) {
    // The limit applies to each side, so 8193x1 is refused despite its few pixels. Zero is refused
    // with the same text, and 4294967295 checks that the size is printed unsigned.
    const struct {
        uint32_t width, height;
        const char* message;  // none: accepted
    } cases[] = {
        {1, 1, nullptr},
        {8192, 8192, nullptr},
        {2915, 1440, nullptr},
        {60000, 60000,
         "bomb.png claims 60000x60000 pixels; the largest picture this game can use is 8192x8192"},
        {20000, 20000,
         "bomb.png claims 20000x20000 pixels; the largest picture this game can use is 8192x8192"},
        {8193, 1, "bomb.png claims 8193x1 pixels; the largest picture this game can use is 8192x8192"},
        {1, 4294967295u,
         "bomb.png claims 1x4294967295 pixels; the largest picture this game can use is 8192x8192"},
        {0, 16, "bomb.png claims 0x16 pixels; the largest picture this game can use is 8192x8192"},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = PngHeader(c.width, c.height);
        // No message means the size must be accepted; the continue skips the part that expects an
        // exception.
        if (!c.message) {
            EXPECT_NO_THROW(ImageHeader::CheckPng(bytes, "bomb.png")) << c.width << "x" << c.height;
            continue;
        }
        try {
            ImageHeader::CheckPng(bytes, "bomb.png");
            ADD_FAILURE() << "accepted " << c.width << "x" << c.height;
        } catch (const ImageRefusedError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    // Data too short to hold a header is refused with the same exception type, not let through as
    // a picture of unknown size.
    EXPECT_THROW(ImageHeader::CheckPng(std::vector<uint8_t>{'n', 'o'}, "bomb.png"), ImageRefusedError);
}

}  // namespace
