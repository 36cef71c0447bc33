// The menus' layout rules as tables: the cover scale of full-screen pictures, the corner chrome size,
// the language grid's columns and the level grid's fit around the chrome and the star counter.
#include <gtest/gtest.h>

#include "menus/MenuLayout.h"

using namespace corvx;

namespace {

struct ScaleCase {
    Rectangle visible;
    float factor;
    float expected;
};

TEST(MenuLayout, FullScreenScaleCoversTheDesignBoxAndNeverGoesBelowTheFactor) {
    const ScaleCase cases[] = {
        {{0, 0, 2560, 1440}, 1, 1},               // 16:9
        {{0, 0, 3360, 1440}, 1, 1.3125f},         // 21:9: the width ratio
        {{0, 0, 1440, 2560}, 1, 2560 / 1440.0f},  // portrait: the height ratio
        {{0, 0, 2560, 1440}, 2, 2},               // the turning shadow
        {{0, 0, 1920, 1440}, 1, 1},               // 4:3 fits inside the box: not below 1
        {{0, 0, 3360, 1440}, 2, 2.625f},
    };
    for (const ScaleCase& c : cases)
        EXPECT_FLOAT_EQ(MenuLayoutMath::FullScreenScale(c.visible, c.factor), c.expected)
            << c.visible.ToString() << " x" << c.factor;
}

struct ChromeCase {
    int width;
    int height;
    float hostScale;
    float expectedPixels;  // before the division by the pixel scale
};

TEST(MenuLayout, ChromeSizeIsAShareOfTheLongSideByHostScaleAtLeastSeventyPixels) {
    const ChromeCase cases[] = {
        {3840, 2160, 1.5f, 3840 * 0.07f * 0.9f},                        // 241.92 px
        {1920, 1080, 1.0f, 1920 * 0.05f * 0.9f},                        // landscape: 0.9
        {1080, 1920, 1.25f, 1920 * 0.06f},                              // portrait: no 0.9
        {2560, 1440, 1.2f, 2560 * 0.06f * 0.9f}, {800, 600, 1.0f, 70},  // 36 px raised to the minimum
        {1000, 1000, 2.0f, 1000 * 0.07f},                               // a square is not landscape
    };
    for (const ChromeCase& c : cases) {
        const ViewportLayoutSnapshot layout = ViewportLayout::Compute(c.width, c.height, c.hostScale);
        EXPECT_NEAR(HudMetrics::ChromeSize(layout), c.expectedPixels / layout.PixelScale, 1e-3)
            << c.width << "x" << c.height << " @" << c.hostScale;
    }
}

TEST(MenuLayout, RoomForScalesTheElementToTheChromeSizeAndAddsAMargin) {
    const ViewportLayoutSnapshot layout = ViewportLayout::Compute(3840, 2160, 1.5f);
    const float chrome = HudMetrics::ChromeSize(layout);  // 161.28 units
    const Vector room = HudMetrics::RoomFor(layout, 100, 80);
    const float s = chrome / 100;
    EXPECT_NEAR(room.X, 100 * s + 20 * s, 1e-3);
    EXPECT_NEAR(room.Y, 80 * s + 20 * s, 1e-3);
    // A large element keeps the content scale (1 at 16:9).
    const Vector big = HudMetrics::RoomFor(layout, 400, 200);
    EXPECT_NEAR(big.X, 420, 1e-3);
    EXPECT_NEAR(big.Y, 220, 1e-3);
}

struct ColumnsCase {
    float width;
    float scale;
    float button;
    int32_t expected;
};

TEST(MenuLayout, LanguageColumnsFitTheWidthBetweenOneAndThree) {
    const ColumnsCase cases[] = {
        {2560, 1, 360, 3},                    // room for seven, capped at three
        {1000, 1, 360, 2},                    // (960 - 360) / 350 = 1.7 -> 1, plus 1
        {500, 1, 360, 1},  {300, 1, 360, 1},  // a negative share truncates towards zero
        {40, 1, 360, 1},                      // n = 0 -> 1, never 0
        {1500, 2, 360, 2},                    // the content scale shrinks the room
        {2560, 0, 360, 3},                    // no scale: three
        {2560, 1, 10, 3},                     // a button of 10 or less: three
        {500, 1, 5, 3},
    };
    for (const ColumnsCase& c : cases)
        EXPECT_EQ(LanguageGridLayout::ColumnsFor({0, 0, c.width, 1440}, c.scale, c.button), c.expected)
            << c.width << " at " << c.scale << " with " << c.button;
}

struct GridCase {
    std::vector<Rectangle> keepClear;
    float gridWidth;
    float gridHeight;
    float expected;
};

TEST(MenuLayout, TheLevelGridShrinksOnlyAsFarAsTheChromeAndTheCounterDemand) {
    const Rectangle visible{0, 0, 2560, 1440};
    const Rectangle corner{0, 1240, 200, 200};
    const Rectangle stars{2230, 40, 300, 100};
    const GridCase cases[] = {
        {{corner, stars}, 1000, 600, 1},           // far from both: the preferred scale
        {{stars}, 2400, 1300, 2 * 580 / 1300.0f},  // clear of the counter below it
        {{corner, stars}, 2400, 1300, 2 * 580 / 1300.0f},
        {{{1200, 700, 200, 100}}, 1000, 600, 0},  // covers the centre: never negative
        {{}, 1000, 600, 1},                       // nothing to keep clear
        {{{0, 0, 0, 50}}, 2400, 1300, 1},         // an empty rectangle is ignored
        {{corner}, 0, 600, 1},                    // no grid
    };
    for (const GridCase& c : cases)
        EXPECT_NEAR(LevelGridFit::ScaleFor(c.keepClear, visible, 1, c.gridWidth, c.gridHeight), c.expected,
                    1e-5)
            << c.gridWidth << "x" << c.gridHeight;
    EXPECT_NEAR(LevelGridFit::Clearing(visible, 1000, 600, corner), 2.16f, 1e-5);
}

}  // namespace
