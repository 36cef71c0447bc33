// Turns the picture by a few angles that share no symmetry but the round one (a quarter turn, an eighth, and
// two that divide no full turn evenly) and compares each texel with the picture turned there, allowing what
// the texel grid itself makes of a turned edge: the turned sample may fall anywhere between the least and
// the most of the texel and its eight neighbours (a ring's sharp edge lands a texel further in or out).
#include "render/TurnedAlike.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace corvx {

namespace {

using Texel = std::array<uint8_t, 4>;

// A texel premultiplied, its channels in the order they are stored.
Texel Premultiplied(uint32_t texel) {
    const uint32_t alpha = texel >> 24;
    const auto times = [alpha](uint32_t channel) {
        return static_cast<uint8_t>((channel * alpha + 127) / 255);
    };
    return {times(texel & 0xFF), times((texel >> 8) & 0xFF), times((texel >> 16) & 0xFF),
            static_cast<uint8_t>(alpha)};
}

}  // namespace

bool TurnedAlike::Measure(const uint32_t* texels, int64_t pitch, int width, int height, double middleX,
                          double middleY) {
    if (!texels || width < 2 || height < 2) return false;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Premultiplied once; past the edge nothing shows.
    std::vector<Texel> picture(count);
    bool shows = false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t texel = texels[y * pitch + x];
            shows = shows || texel >= 0x01000000u;
            picture[static_cast<size_t>(y) * width + x] = Premultiplied(texel);
        }
    if (!shows) return false;
    const auto at = [&](int x, int y) -> Texel {
        if (x < 0 || y < 0 || x >= width || y >= height) return {};
        return picture[static_cast<size_t>(y) * width + x];
    };
    // Each texel's neighbourhood: the least and the most of each channel over it and its eight neighbours.
    std::vector<Texel> least(count), most(count);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Texel low = at(x, y), high = low;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const Texel near = at(x + dx, y + dy);
                    for (int k = 0; k < 4; ++k) {
                        low[k] = std::min(low[k], near[k]);
                        high[k] = std::max(high[k], near[k]);
                    }
                }
            least[static_cast<size_t>(y) * width + x] = low;
            most[static_cast<size_t>(y) * width + x] = high;
        }
    for (const double degrees : {90.0, 45.0, 29.0, 161.0}) {
        const double turn = degrees * std::numbers::pi / 180, cs = std::cos(turn), sn = std::sin(turn);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Where this texel's centre comes from in the turned picture, filtered there.
                const double dx = x + 0.5 - middleX, dy = y + 0.5 - middleY;
                const double sx = middleX + dx * cs - dy * sn - 0.5, sy = middleY + dx * sn + dy * cs - 0.5;
                const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
                const float fx = static_cast<float>(sx - x0), fy = static_cast<float>(sy - y0);
                const Texel a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
                const size_t here = static_cast<size_t>(y) * width + x;
                for (int k = 0; k < 4; ++k) {
                    const float sample =
                        (a[k] * (1 - fx) + b[k] * fx) * (1 - fy) + (c[k] * (1 - fx) + d[k] * fx) * fy;
                    if (sample < static_cast<float>(least[here][k] - kTolerance) ||
                        sample > static_cast<float>(most[here][k] + kTolerance))
                        return false;
                }
            }
        }
    }
    return true;
}

}  // namespace corvx
