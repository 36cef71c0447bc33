// Shrinking pictures for upload: the scale steps a window size gives, and the area filter's colours.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render/ImageDownscale.h"

namespace corvx::testing {
namespace {

DecodedImage Filled(int width, int height, std::initializer_list<uint8_t> rgba) {
    DecodedImage image{width, height, {}};
    for (int i = 0; i < width * height; ++i) image.rgba.insert(image.rgba.end(), rgba);
    return image;
}

TEST(ImageDownscaleTest, UploadScaleRoundsUpToAnEighthAndNeverEnlarges) {
    const float infinity = std::numeric_limits<float>::infinity();
    const struct {
        float pixelsPerUnit, expected;
    } cases[] = {
        {0.75f, 0.75f},                                // 1920 by 1080
        {0.5f, 0.5f},                                  // 1280 by 720
        {0.7f, 0.75f},                                 // between steps: the sharper one
        {0.76f, 0.875f}, {1.0f, 1.0f},  {1.5f, 1.0f},  // 2160 lines: pictures stay at their own size
        {0.01f, 0.125f},                               // a tiny window still gets an eighth
        {0.0f, 1.0f},    {-2.0f, 1.0f}, {std::nanf(""), 1.0f}, {infinity, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ImageDownscale::UploadScale(c.pixelsPerUnit), c.expected) << c.pixelsPerUnit;
}

TEST(ImageDownscaleTest, ScaledSidesRoundAndNeverVanish) {
    EXPECT_EQ(ImageDownscale::ScaledSide(2048, 0.75f), 1536);
    EXPECT_EQ(ImageDownscale::ScaledSide(5, 0.75f), 4);  // 3.75
    EXPECT_EQ(ImageDownscale::ScaledSide(1, 0.125f), 1);
    EXPECT_EQ(ImageDownscale::ScaledSide(300, 1.0f), 300);
}

TEST(ImageDownscaleTest, EachTexelAveragesTheAreaItCovers) {
    // Two by two blocks of four colours shrink to one texel each, exactly.
    const uint8_t colours[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {10, 20, 30, 255}};
    DecodedImage image{4, 4, {}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint8_t* c = colours[(y / 2) * 2 + x / 2];
            image.rgba.insert(image.rgba.end(), c, c + 4);
        }
    const DecodedImage small = ImageDownscale::Shrink(image, 0.5f);
    ASSERT_EQ(small.width, 2);
    ASSERT_EQ(small.height, 2);
    EXPECT_EQ(small.SourceWidth(), 4);
    EXPECT_EQ(small.SourceHeight(), 4);
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(small.rgba[i * 4 + k], colours[i][k]) << i << "," << k;

    // Three texels across four pixels: the middle one takes half of each middle pixel.
    DecodedImage row{4, 1, {0, 0, 0, 255, 100, 100, 100, 255, 210, 210, 210, 255, 255, 255, 255, 255}};
    const DecodedImage three = ImageDownscale::Shrink(row, 0.75f);
    ASSERT_EQ(three.width, 3);
    EXPECT_EQ(three.rgba[0], 25);   // 0 · 3/4 + 100 · 1/4
    EXPECT_EQ(three.rgba[4], 155);  // (100 + 210) / 2
    EXPECT_EQ(three.rgba[8], 244);  // 210 · 1/4 + 255 · 3/4 = 243.75
}

TEST(ImageDownscaleTest, TransparentTexelsLeaveNoDarkFringe) {
    // Opaque red beside fully transparent black: the shrunk texel is half-covered red, not dark red.
    DecodedImage edge{2, 1, {255, 0, 0, 255, 0, 0, 0, 0}};
    const DecodedImage small = ImageDownscale::Shrink(edge, 0.5f);
    ASSERT_EQ(small.rgba.size(), 4u);
    EXPECT_EQ(small.rgba[0], 255);
    EXPECT_EQ(small.rgba[1], 0);
    EXPECT_EQ(small.rgba[3], 128);
    // Nothing but transparency stays transparent black.
    const DecodedImage clear = ImageDownscale::Shrink(Filled(8, 8, {40, 50, 60, 0}), 0.25f);
    for (uint8_t value : clear.rgba) EXPECT_EQ(value, 0);
}

TEST(ImageDownscaleTest, OpaquePicturesStayOpaqueAtEveryStep) {
    DecodedImage image{37, 23, {}};
    for (int i = 0; i < 37 * 23; ++i)
        image.rgba.insert(image.rgba.end(), {static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i * 13),
                                             static_cast<uint8_t>(i), 255});
    for (int step = 1; step < ImageDownscale::ScaleSteps; ++step) {
        const float scale = static_cast<float>(step) / ImageDownscale::ScaleSteps;
        const DecodedImage small = ImageDownscale::Shrink(image, scale);
        EXPECT_EQ(small.width, ImageDownscale::ScaledSide(37, scale));
        EXPECT_EQ(small.height, ImageDownscale::ScaledSide(23, scale));
        ASSERT_EQ(small.rgba.size(), static_cast<size_t>(small.Bytes()));
        for (size_t i = 3; i < small.rgba.size(); i += 4) ASSERT_EQ(small.rgba[i], 255) << scale;
    }
    // At full size the picture comes back as it was.
    const DecodedImage same = ImageDownscale::Shrink(image, 1.0f);
    EXPECT_EQ(same.rgba, image.rgba);
    EXPECT_EQ(same.sourceWidth, 0);
}

}  // namespace
}  // namespace corvx::testing
