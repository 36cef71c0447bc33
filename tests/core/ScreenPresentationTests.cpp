// Tests of the layout snapshot of a surface size and the current screen layout.
#include "core/ScreenPresentation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvx {
namespace {

// Every case starts and ends on the default 2560 by 1440 layout.
class ScreenPresentationTest : public ::testing::Test {
protected:
    // The current layout is static and shared by the tests, so each one has to put it back. The
    // result is ignored because it is false when the size was already the default.
    void SetUp() override { ScreenPresentation::SetSurfaceSize(2560, 1440, 1.0f); }
    void TearDown() override { ScreenPresentation::SetSurfaceSize(2560, 1440, 1.0f); }
};

// Width and height are surface pixels, while the view sizes are design units; the shape only
// labels the trace of a failing case.
struct LayoutCase {
    const char* shape;
    int width, height;
    float pixelScale, viewWidth, viewHeight;
    LayoutOrientation orientation;
};

// The scale is the shorter side divided by 1440, and the view is the surface divided by that
// scale. For 2560 x 1080 this is 1080 / 1440 = 0.75, so the view is 2560 / 0.75 = 3413.33 wide and
// 1440 high. Equal sides count as landscape.
TEST(ViewportLayoutTest, WindowShapesGiveTheDocumentedLayout) {
    const LayoutCase cases[] = {
        {"16:9", 1920, 1080, 0.75f, 2560.0f, 1440.0f, LayoutOrientation::Landscape},
        {"16:9 design size", 2560, 1440, 1.0f, 2560.0f, 1440.0f, LayoutOrientation::Landscape},
        {"4:3", 1024, 768, 768.0f / 1440.0f, 1920.0f, 1440.0f, LayoutOrientation::Landscape},
        {"ultra-wide", 2560, 1080, 0.75f, 3413.3333f, 1440.0f, LayoutOrientation::Landscape},
        {"portrait", 1080, 1920, 0.75f, 1440.0f, 2560.0f, LayoutOrientation::Portrait},
        {"square", 1000, 1000, 0.69444444f, 1440.0f, 1440.0f, LayoutOrientation::Landscape},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        // The host scale of 2 is only carried along: the expected pixel scales and view sizes come
        // from the width and height alone.
        ViewportLayoutSnapshot s = ViewportLayout::Compute(c.width, c.height, 2.0f);
        EXPECT_FLOAT_EQ(s.PixelScale, c.pixelScale);
        EXPECT_FLOAT_EQ(s.ViewRect.w, c.viewWidth);
        EXPECT_FLOAT_EQ(s.ViewRect.h, c.viewHeight);
        EXPECT_EQ(s.ViewRect.x, 0.0f);
        EXPECT_EQ(s.ViewRect.y, 0.0f);
        // The parentheses around the braces keep the macro from taking the commas as separators
        // between its arguments.
        EXPECT_EQ(s.SurfaceRect, (Rectangle{0, 0, float(c.width), float(c.height)}));
        EXPECT_EQ(s.Orientation, c.orientation);
        EXPECT_EQ(s.HostScale, 2.0f);
        EXPECT_FLOAT_EQ(s.Aspect(), float(c.width) / float(c.height));
        // The shorter side always measures 1440 design units.
        EXPECT_FLOAT_EQ(std::min(s.ViewRect.w, s.ViewRect.h), 1440.0f);
    }
}

TEST_F(ScreenPresentationTest, StartsAsTheDesignLayout) {
    // SetUp has just set this size, so the stored snapshot must equal one computed afresh from the
    // same three values.
    EXPECT_EQ(ScreenPresentation::Current(), ViewportLayout::Compute(2560, 1440, 1.0f));
    EXPECT_EQ(ScreenPresentation::Current().PixelScale, 1.0f);
}

// The result tells whether the layout changed. The calls build on one another: the first repeats
// what SetUp set and the last repeats the call before it, so both report false.
TEST_F(ScreenPresentationTest, SetSurfaceSizeReportsOnlyRealChanges) {
    EXPECT_FALSE(ScreenPresentation::SetSurfaceSize(2560, 1440, 1.0f));
    EXPECT_TRUE(ScreenPresentation::SetSurfaceSize(2560, 1440, 2.0f));  // host scale alone counts
    EXPECT_EQ(ScreenPresentation::Current().HostScale, 2.0f);
    EXPECT_TRUE(ScreenPresentation::SetSurfaceSize(1920, 1080, 2.0f));
    EXPECT_EQ(ScreenPresentation::Current().PixelScale, 0.75f);
    EXPECT_FALSE(ScreenPresentation::SetSurfaceSize(1920, 1080, 2.0f));
}

// Each size has a side of zero or less. A zero side would make the scale 0, and dividing by it
// would put infinities into the view and the transforms, so such a size is refused and the last
// usable layout stays.
TEST_F(ScreenPresentationTest, MinimisedWindowSizesAreIgnored) {
    ScreenPresentation::SetSurfaceSize(1920, 1080, 1.0f);
    // This is a copy, so it keeps the old values even if a call in the loop were to alter the
    // current layout.
    const ViewportLayoutSnapshot before = ScreenPresentation::Current();
    const int sizes[][2] = {{0, 0}, {0, 1080}, {1920, 0}, {-1, 1080}, {1920, -5}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(::testing::Message() << size[0] << "x" << size[1]);
        EXPECT_FALSE(ScreenPresentation::SetSurfaceSize(size[0], size[1], 1.0f));
        EXPECT_EQ(ScreenPresentation::Current(), before);
        EXPECT_TRUE(std::isfinite(ScreenPresentation::Current().ViewRect.w));
        EXPECT_TRUE(std::isfinite(ScreenPresentation::TransformViewToGameX(100.0f)));
    }
}

TEST_F(ScreenPresentationTest, TransformsSurfacePixelsToDesignUnits) {
    ScreenPresentation::SetSurfaceSize(1920, 1080, 1.0f);
    // At 1920 x 1080 the scale is 0.75, so 960 / 0.75 = 1280 and, on the next line, 1080 / 0.75 =
    // 1440.
    EXPECT_FLOAT_EQ(ScreenPresentation::TransformViewToGameX(960.0f), 1280.0f);
    EXPECT_FLOAT_EQ(ScreenPresentation::TransformViewToGameY(1080.0f), 1440.0f);
    ScreenPresentation::SetSurfaceSize(2560, 1440, 1.0f);
    EXPECT_EQ(ScreenPresentation::TransformViewToGameX(960.0f), 960.0f);
}

}  // namespace
}  // namespace corvx
