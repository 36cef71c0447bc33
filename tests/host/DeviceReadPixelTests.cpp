// The one-pixel readback the start-up validation uses: on each device kind it reads what the whole-frame
// readback reads at the same place (no flip, no channel swap), and a place past the frame is held to its
// last column and row.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/HostDeviceOrSkip.h"
#include "render/DrawCheck.h"

namespace corvx {
namespace {

using K = GraphicsBackendKind;

uint32_t ArgbAt(const DecodedImage& image, int x, int y) {
    const size_t at =
        (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
    return uint32_t{image.rgba[at + 3]} << 24 | uint32_t{image.rgba[at]} << 16 |
           uint32_t{image.rgba[at + 1]} << 8 | image.rgba[at + 2];
}

class DeviceReadPixel : public ::testing::TestWithParam<K> {};

TEST_P(DeviceReadPixel, OnePixelMatchesTheFrameAndIsHeldInsideIt) {
    CandidateLifetime lifetime;
    std::string skip;
    const std::shared_ptr<SdlGraphicsDevice> device = HostDeviceOrSkip(GetParam(), lifetime, skip);
    if (!device) GTEST_SKIP() << skip;
    ASSERT_TRUE(device->AcquireFrame());
    const int width = device->Width(), height = device->Height();
    // The validation's own picture: a gradient from red at the top left to blue at the bottom right, so
    // that a flipped or mirrored read shows.
    DrawCheck::Draw(*device, width, height);
    device->Flush();
    const DecodedImage frame = device->ReadPixels();
    ASSERT_GT(frame.width, 1);
    ASSERT_GT(frame.height, 1);
    const int right = frame.width - 1, bottom = frame.height - 1;
    const struct {
        int x, y;      // asked for
        int atX, atY;  // read from
    } cases[] = {
        {0, 0, 0, 0},
        {right, bottom, right, bottom},
        {right, 0, right, 0},
        {0, bottom, 0, bottom},
        {width / 2, height / 2, std::min(width / 2, right), std::min(height / 2, bottom)},
        {right + 500, bottom + 500, right, bottom},
        {-7, -7, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(device->ReadPixel(c.x, c.y), ArgbAt(frame, c.atX, c.atY));
    }
    // The corners differ, so the comparison above could tell them apart.
    EXPECT_NE(ArgbAt(frame, 0, 0), ArgbAt(frame, right, bottom));
    lifetime.Dispose();
}

INSTANTIATE_TEST_SUITE_P(Kinds, DeviceReadPixel, ::testing::Values(K::Software, K::OpenGL),
                         [](const auto& info) { return KindName(info.param); });

}  // namespace
}  // namespace corvx
