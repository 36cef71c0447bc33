// The software device's drawing thread: large draws are split by rows between two threads, and the picture
// is the one a single thread draws.
#include "render/software/RasterHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <numbers>
#include <thread>
#include <vector>

namespace corvx {
namespace {

// A fan of translucent, tinted triangles over a whole target, turned and overlapping, from a small picture.
std::vector<RasterVertex> Fan(float width, float height) {
    std::vector<RasterVertex> fan;
    for (int k = 0; k < 9; ++k) {
        const double a0 = k * 0.7, a1 = a0 + 1.9;
        const float cx = width / 2, cy = height / 2, r = width;
        const auto c = static_cast<uint8_t>(60 + 20 * k);
        fan.push_back({cx, cy, c, 255, 200, 150, 0.5f, 0.5f});
        fan.push_back({static_cast<float>(cx + r * std::cos(a0)), static_cast<float>(cy + r * std::sin(a0)),
                       255, c, 90, 220, 0, 1});
        fan.push_back({static_cast<float>(cx + r * std::cos(a1)), static_cast<float>(cy + r * std::sin(a1)),
                       90, 255, c, 100, 1, 0});
    }
    return fan;
}

TEST(RasterHelperTest, SplitDrawsMatchOneThreadsDraw) {
    constexpr int kWidth = 512, kHeight = 384;
    std::vector<uint32_t> texels(16 * 16);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<uint32_t>(i * 2654435761u) | 0x40000000u;
    const RasterPixels picture{reinterpret_cast<uint8_t*>(texels.data()), 16, 16, 64, true};
    const std::vector<RasterVertex> fan = Fan(kWidth, kHeight);
    std::vector<uint32_t> alone(kWidth * kHeight, 0xFF336699u), shared = alone;
    const RasterClip whole{0, 0, kWidth, kHeight};
    const auto drawInto = [&](std::vector<uint32_t>& pixels, const RasterClip& clip) {
        const RasterPixels target{reinterpret_cast<uint8_t*>(pixels.data()), kWidth, kHeight, kWidth * 4,
                                  false};
        SoftwareRasterizer::DrawTriangles(target, &picture, fan, RasterBlend::Over, RasterFilter::Bilinear,
                                          clip);
        SoftwareRasterizer::Blit(target, picture, {0, 0, 16, 16}, 100, kHeight / 2 - 8, {200, 255, 255, 180},
                                 RasterBlend::Over, clip);
    };
    drawInto(alone, whole);

    RasterHelper helper;
    std::mutex mutex;
    std::vector<std::pair<RasterClip, std::thread::id>> calls;
    helper.DrawSplit(whole, kHeight / 2 + 3, kWidth * kHeight, [&](const RasterClip& clip) {
        {
            std::lock_guard lock(mutex);
            calls.emplace_back(clip, std::this_thread::get_id());
        }
        drawInto(shared, clip);
    });
    ASSERT_EQ(calls.size(), 2u);
    // The two parts cover every row once, one of them drawn by the helper.
    const RasterClip upper = calls[0].first.top == 0 ? calls[0].first : calls[1].first;
    const RasterClip lower = calls[0].first.top == 0 ? calls[1].first : calls[0].first;
    EXPECT_EQ(upper.bottom, kHeight / 2 + 3);
    EXPECT_EQ(lower.top, kHeight / 2 + 3);
    EXPECT_EQ(lower.bottom, kHeight);
    EXPECT_NE(calls[0].second, calls[1].second);
    EXPECT_EQ(shared, alone);

    // Small draws, and splits outside the rows, stay whole on the caller's thread.
    for (const auto& [split, area] :
         {std::pair{kHeight / 2, 100.0}, std::pair{0, 1e9}, std::pair{kHeight, 1e9}}) {
        calls.clear();
        helper.DrawSplit(whole, split, area, [&](const RasterClip& clip) {
            calls.emplace_back(clip, std::this_thread::get_id());
        });
        ASSERT_EQ(calls.size(), 1u) << split;
        EXPECT_EQ(calls[0].first.top, 0);
        EXPECT_EQ(calls[0].first.bottom, kHeight);
        EXPECT_EQ(calls[0].second, std::this_thread::get_id());
    }
}

}  // namespace
}  // namespace corvx
