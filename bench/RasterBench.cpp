// Time of the software device's rasteriser alone on the draws that fill a 1920x1080 frame of the game: a
// glow stretched over most of the window and added, pictures drawn about texel for pixel between whole
// pixels, shrunk slightly, mirrored (drawn and blitted) or turned, a translucent picture blitted, and the
// dimmed backdrop copied. Time per iteration is one draw.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "render/software/SoftwareRasterizer.h"

namespace corvx {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct Pixels {
    int width, height;
    bool redLow;
    std::vector<uint32_t> data;

    Pixels(int w, int h, bool low) : width(w), height(h), redLow(low), data(static_cast<size_t>(w) * h) {}
    RasterPixels View() {
        return {reinterpret_cast<uint8_t*>(data.data()), width, height, width * 4, redLow};
    }
};

// A soft round light: opaque-ish white in the middle fading to nothing at the rim.
Pixels Glow(int side) {
    Pixels p(side, side, true);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double dx = (x + 0.5) / side - 0.5, dy = (y + 0.5) / side - 0.5;
            const double k = std::max(0.0, 1 - std::hypot(dx, dy) * 2);
            const auto a = static_cast<uint32_t>(std::lround(255 * k * k));
            p.data[static_cast<size_t>(y) * side + x] = a << 24 | 0x00E0F0FFu;
        }
    return p;
}

// A picture with an opaque inside, a translucent rim and transparent corners, as the sprites are.
Pixels Sprite(int side) {
    Pixels p(side, side, true);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double r = std::hypot((x + 0.5) / side - 0.5, (y + 0.5) / side - 0.5) * 2;
            const uint32_t a = r < 0.8 ? 255u : r < 1 ? static_cast<uint32_t>((1 - r) * 5 * 255) : 0u;
            p.data[static_cast<size_t>(y) * side + x] =
                a << 24 | static_cast<uint32_t>((x * 7) & 255) << 8 | static_cast<uint32_t>((y * 5) & 255);
        }
    return p;
}

std::vector<RasterVertex> Quad(double cx, double cy, double w, double h, double degrees, RasterColor c) {
    const double turn = degrees * std::numbers::pi / 180, cs = std::cos(turn), sn = std::sin(turn);
    RasterVertex corners[4];
    for (int k = 0; k < 4; ++k) {
        const double lx = (k % 2 ? 0.5 : -0.5) * w, ly = (k / 2 ? 0.5 : -0.5) * h;
        corners[k] = {static_cast<float>(cx + lx * cs - ly * sn),
                      static_cast<float>(cy + lx * sn + ly * cs),
                      c.r,
                      c.g,
                      c.b,
                      c.a,
                      static_cast<float>(k % 2),
                      static_cast<float>(k / 2)};
    }
    return {corners[0], corners[1], corners[2], corners[1], corners[3], corners[2]};
}

void Draw(benchmark::State& state, Pixels texture, double scale, double degrees, RasterBlend blend,
          RasterColor color, RasterPreparedPictures* kept = nullptr) {
    Pixels target(kWidth, kHeight, false);
    for (size_t i = 0; i < target.data.size(); ++i)
        target.data[i] = 0xFF203040u + static_cast<uint32_t>(i % 97);
    RasterPixels texels = texture.View();
    const std::vector<RasterVertex> quad =
        Quad(kWidth * 0.4 + 0.37, kHeight * 0.5 + 0.21, texture.width * scale, texture.height * scale,
             degrees, color);
    for (auto _ : state) {
        SoftwareRasterizer::DrawTriangles(target.View(), &texels, quad, blend, RasterFilter::Bilinear,
                                          {0, 0, kWidth, kHeight}, kept);
        benchmark::DoNotOptimize(target.data.data());
    }
}

void BM_GlowAdded(benchmark::State& state) {
    Draw(state, Glow(256), 4.4, 0, RasterBlend::Add, {255, 255, 255, 150});
}
BENCHMARK(BM_GlowAdded)->Unit(benchmark::kMicrosecond);

void BM_MagnifiedOver(benchmark::State& state) {
    Draw(state, Sprite(256), 3, 0, RasterBlend::Over, {255, 255, 255, 255});
}
BENCHMARK(BM_MagnifiedOver)->Unit(benchmark::kMicrosecond);

void BM_TexelForPixelBetweenPixels(benchmark::State& state) {
    Draw(state, Sprite(700), 1, 0, RasterBlend::Over, {255, 255, 255, 255});
}
BENCHMARK(BM_TexelForPixelBetweenPixels)->Unit(benchmark::kMicrosecond);

void BM_SlightlyShrunk(benchmark::State& state) {
    Draw(state, Sprite(700), 0.93, 0, RasterBlend::Over, {255, 255, 255, 255});
}
BENCHMARK(BM_SlightlyShrunk)->Unit(benchmark::kMicrosecond);

void BM_Turned(benchmark::State& state) {
    Draw(state, Sprite(600), 1.1, 20, RasterBlend::Over, {255, 255, 255, 255});
}
BENCHMARK(BM_Turned)->Unit(benchmark::kMicrosecond);

// The menus' turning shadow: a faint light twice its size, turned, over the whole window.
void BM_TurningShadow(benchmark::State& state) {
    Pixels shadow = Glow(677);
    for (uint32_t& texel : shadow.data) texel = (texel >> 24) / 6 << 24 | 0x00FFFCF8u;
    Draw(state, shadow, 2, 33, RasterBlend::Over, {255, 255, 255, 255});
}
BENCHMARK(BM_TurningShadow)->Unit(benchmark::kMicrosecond);

// The same with the prepared picture kept from one draw to the next, as the backend keeps it.
void BM_TurningShadowKept(benchmark::State& state) {
    Pixels shadow = Glow(677);
    for (uint32_t& texel : shadow.data) texel = (texel >> 24) / 6 << 24 | 0x00FFFCF8u;
    RasterPreparedPictures kept;
    Draw(state, shadow, 2, 33, RasterBlend::Over, {255, 255, 255, 255}, &kept);
}
BENCHMARK(BM_TurningShadowKept)->Unit(benchmark::kMicrosecond);

// The same shadow drawn upright, as the software device draws a picture that looks alike turned.
void BM_TurningShadowUpright(benchmark::State& state) {
    Pixels shadow = Glow(677);
    for (uint32_t& texel : shadow.data) texel = (texel >> 24) / 6 << 24 | 0x00FFFCF8u;
    Draw(state, shadow, 2, 0, RasterBlend::Over, {255, 255, 255, 255});
}
BENCHMARK(BM_TurningShadowUpright)->Unit(benchmark::kMicrosecond);

// The pack strip's backdrop: its right half mirrored (here both ways), about texel for pixel but not quite
// (a picture shrunk at upload to 962 texels shown 961.5 pixels wide), drawn over.
void BM_MirroredBackdropHalf(benchmark::State& state) {
    Pixels half(962, 1278, true);
    for (size_t i = 0; i < half.data.size(); ++i)
        half.data[i] = (i % 962 == 0 ? 0u : 0xFF000000u) | static_cast<uint32_t>(i * 2654435761u >> 8);
    Draw(state, half, -961.5 / 962, 0, RasterBlend::Over, {255, 255, 255, 255});
}
BENCHMARK(BM_MirroredBackdropHalf)->Unit(benchmark::kMicrosecond);

// The same half as the software device draws it now: turned over both ways and copied texel for pixel
// (the one texel too many left out).
void BM_MirroredBackdropHalfBlitted(benchmark::State& state) {
    Pixels target(kWidth, kHeight, false), half(962, 1278, true);
    for (size_t i = 0; i < half.data.size(); ++i)
        half.data[i] = (i % 962 == 0 ? 0u : 0xFF000000u) | static_cast<uint32_t>(i * 2654435761u >> 8);
    for (auto _ : state) {
        SoftwareRasterizer::Blit(target.View(), half.View(), {1, 99, 961, 1080}, 960, 0, {255, 255, 255, 255},
                                 RasterBlend::Over, {0, 0, kWidth, kHeight}, {true, true});
        benchmark::DoNotOptimize(target.data.data());
    }
}
BENCHMARK(BM_MirroredBackdropHalfBlitted)->Unit(benchmark::kMicrosecond);

// A large picture, translucent in places, blitted texel for pixel over the menu.
void BM_TranslucentBlit(benchmark::State& state) {
    Pixels target(kWidth, kHeight, false), picture(1800, 1000, true);
    for (size_t i = 0; i < picture.data.size(); ++i) {
        const uint32_t alpha = i % 3 == 0 ? 255u : static_cast<uint32_t>(i * 37 % 256);
        picture.data[i] = alpha << 24 | static_cast<uint32_t>(i * 2654435761u >> 8);
    }
    for (auto _ : state) {
        SoftwareRasterizer::Blit(target.View(), picture.View(), {0, 0, 1800, 1000}, 60, 40,
                                 {255, 255, 255, 255}, RasterBlend::Over, {0, 0, kWidth, kHeight});
        benchmark::DoNotOptimize(target.data.data());
    }
}
BENCHMARK(BM_TranslucentBlit)->Unit(benchmark::kMicrosecond);

void BM_BackdropDimmed(benchmark::State& state) {
    Pixels target(kWidth, kHeight, false), backdrop(kWidth, kHeight, true);
    for (size_t i = 0; i < backdrop.data.size(); ++i)
        backdrop.data[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    for (auto _ : state) {
        SoftwareRasterizer::Blit(target.View(), backdrop.View(), {0, 0, kWidth, kHeight}, 0, 0,
                                 {150, 150, 170, 255}, RasterBlend::Copy, {0, 0, kWidth, kHeight});
        benchmark::DoNotOptimize(target.data.data());
    }
}
BENCHMARK(BM_BackdropDimmed)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvx
