// Pictures that look the same whichever way they are turned: found among round ones only, about the middle
// they turn on, and measured again on a texture once its texels change.
#include "render/TurnedAlike.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "render/SdlTexture.h"

namespace corvx {
namespace {

constexpr int kSide = 64;

// A picture of `width` × `height` texels, each given by its centre's offset from (`middleX`, `middleY`),
// red in the low byte, alpha in the top.
std::vector<uint32_t> Picture(int width, int height, double middleX, double middleY,
                              const std::function<uint32_t(double, double)>& texel) {
    std::vector<uint32_t> texels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) texels.push_back(texel(x + 0.5 - middleX, y + 0.5 - middleY));
    return texels;
}

uint32_t Texel(int red, int green, int blue, int alpha) {
    return static_cast<uint32_t>(alpha) << 24 | static_cast<uint32_t>(blue) << 16 |
           static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(red);
}

// A soft round light, fading out before the picture's edge.
uint32_t Glow(double dx, double dy) {
    const double r = std::hypot(dx, dy) / (kSide / 2.0 - 2);
    return r < 1 ? Texel(255, 250, 235, static_cast<int>(std::lround(180 * (1 - r)))) : 0;
}

TEST(TurnedAlikeTests, OnlyPicturesRoundAboutTheirMiddleLookAlikeTurned) {
    const struct {
        const char* name;
        std::function<uint32_t(double, double)> texel;
        bool alike;
    } cases[] = {
        {"a soft round light", Glow, true},
        {"a round light with a grain of a step",
         [](double dx, double dy) {
             const uint32_t glow = Glow(dx, dy);
             const int grain = (static_cast<int>(dx * 7 + dy * 13) & 1) && glow >= 0x02000000u ? 1 : 0;
             return glow - (static_cast<uint32_t>(grain) << 24);
         },
         true},
        {"colours changing from the middle out",
         [](double dx, double dy) {
             const double r = std::hypot(dx, dy) / (kSide / 2.0 - 2);
             return r < 1 ? Texel(static_cast<int>(255 - 120 * r), 90, static_cast<int>(60 + 120 * r),
                                  static_cast<int>(std::lround(200 * (1 - r))))
                          : 0u;
         },
         true},
        {"rings of two colours with a sharp edge between",
         [](double dx, double dy) {
             const double r = std::hypot(dx, dy) / (kSide / 2.0 - 2);
             return r < 0.5 ? Texel(255, 0, 0, 200) : r < 1 ? Texel(0, 0, 255, 120) : 0u;
         },
         true},
        {"a light off its middle", [](double dx, double dy) { return Glow(dx - 6, dy); }, false},
        {"rays",
         [](double dx, double dy) {
             const double r = std::hypot(dx, dy) / (kSide / 2.0 - 2);
             const int alpha = static_cast<int>(std::lround(90 + 60 * std::cos(6 * std::atan2(dy, dx))));
             return r < 1 ? Texel(255, 255, 255, alpha) : 0u;
         },
         false},
        {"a round light with a spot",
         [](double dx, double dy) {
             return std::abs(dx - 10) < 3 && std::abs(dy + 4) < 3 ? Texel(255, 255, 255, 255) : Glow(dx, dy);
         },
         false},
        {"a ring with a gap",
         [](double dx, double dy) {
             const double r = std::hypot(dx, dy) / (kSide / 2.0 - 2);
             return r > 0.6 && r < 0.9 && !(dx > 0 && std::abs(dy) < 5) ? Texel(255, 255, 255, 200) : 0u;
         },
         false},
        {"a square filling the picture", [](double, double) { return Texel(90, 160, 30, 255); }, false},
        {"nothing that shows", [](double, double) { return 0u; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> texels = Picture(kSide, kSide, kSide / 2.0, kSide / 2.0, c.texel);
        EXPECT_EQ(TurnedAlike::Measure(texels.data(), kSide, kSide, kSide, kSide / 2.0, kSide / 2.0),
                  c.alike);
    }
}

TEST(TurnedAlikeTests, APictureIsTurnedAboutTheMiddleItIsDrawnAbout) {
    // A light in the left part of a wider picture, its rows apart by more than its width.
    constexpr int kWide = 80, kPitch = 96;
    const std::vector<uint32_t> light = Picture(kPitch, kSide, 30.5, kSide / 2.0, Glow);
    EXPECT_TRUE(TurnedAlike::Measure(light.data(), kPitch, kWide, kSide, 30.5, kSide / 2.0));
    EXPECT_FALSE(TurnedAlike::Measure(light.data(), kPitch, kWide, kSide, kWide / 2.0, kSide / 2.0));
}

TEST(TurnedAlikeTests, ATextureMeasuresAPictureAgainOnceItsTexelsChange) {
    const SdlTexture texture(nullptr, kSide, kSide, 0);
    const TexelBounds bounds{0, 0, kSide, kSide};
    std::vector<uint32_t> texels = Picture(kSide, kSide, kSide / 2.0, kSide / 2.0, Glow);
    EXPECT_TRUE(texture.TurnedAlikeAbout(bounds, texels.data(), kSide));
    EXPECT_TRUE(texture.TurnedAlikeAbout(bounds, texels.data(), kSide));
    // A glyph written into a corner of an atlas that looked round.
    for (int y = 4; y < 9; ++y)
        for (int x = 4; x < 7; ++x) texels[static_cast<size_t>(y) * kSide + x] = Texel(255, 255, 255, 255);
    EXPECT_FALSE(texture.TurnedAlikeAbout(bounds, texels.data(), kSide));
    // The rest of a picture uploaded in parts arrives: what was unlike is measured again.
    texels = Picture(kSide, kSide, kSide / 2.0, kSide / 2.0, Glow);
    std::vector<uint32_t> half = texels;
    std::fill(half.begin() + kSide * kSide / 2, half.end(), 0u);
    const SdlTexture uploading(nullptr, kSide, kSide, 0);
    EXPECT_FALSE(uploading.TurnedAlikeAbout(bounds, half.data(), kSide));
    EXPECT_TRUE(uploading.TurnedAlikeAbout(bounds, texels.data(), kSide));
}

}  // namespace
}  // namespace corvx
