// Turns the picture by a few angles that share no symmetry but the round one (a quarter turn, an eighth, and
// two that divide no full turn evenly) and compares.
#include "render/TurnedAlike.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace corvx {

namespace {

// A texel premultiplied, its channels in the order they are stored.
std::array<float, 4> Premultiplied(uint32_t texel) {
    const float alpha = static_cast<float>(texel >> 24);
    return {static_cast<float>(texel & 0xFF) * alpha / 255,
            static_cast<float>((texel >> 8) & 0xFF) * alpha / 255,
            static_cast<float>((texel >> 16) & 0xFF) * alpha / 255, alpha};
}

}  // namespace

bool TurnedAlike::Measure(const uint32_t* texels, int64_t pitch, int width, int height, double middleX,
                          double middleY) {
    if (!texels || width < 2 || height < 2) return false;
    // Premultiplied once; past the edge nothing shows.
    std::vector<std::array<float, 4>> picture(static_cast<size_t>(width) * static_cast<size_t>(height));
    bool shows = false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t texel = texels[y * pitch + x];
            shows = shows || texel >= 0x01000000u;
            picture[static_cast<size_t>(y) * width + x] = Premultiplied(texel);
        }
    if (!shows) return false;
    const auto at = [&](int x, int y) -> std::array<float, 4> {
        if (x < 0 || y < 0 || x >= width || y >= height) return {};
        return picture[static_cast<size_t>(y) * width + x];
    };
    for (const double degrees : {90.0, 45.0, 29.0, 161.0}) {
        const double turn = degrees * std::numbers::pi / 180, cs = std::cos(turn), sn = std::sin(turn);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Where this texel's centre comes from in the turned picture, filtered there.
                const double dx = x + 0.5 - middleX, dy = y + 0.5 - middleY;
                const double sx = middleX + dx * cs - dy * sn - 0.5, sy = middleY + dx * sn + dy * cs - 0.5;
                const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
                const float fx = static_cast<float>(sx - x0), fy = static_cast<float>(sy - y0);
                const auto a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
                const auto& own = picture[static_cast<size_t>(y) * width + x];
                for (int k = 0; k < 4; ++k) {
                    const float sample =
                        (a[k] * (1 - fx) + b[k] * fx) * (1 - fy) + (c[k] * (1 - fx) + d[k] * fx) * fy;
                    if (std::abs(sample - own[k]) > kTolerance) return false;
                }
            }
        }
    }
    return true;
}

}  // namespace corvx
