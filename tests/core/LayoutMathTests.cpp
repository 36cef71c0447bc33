// Tests of the content fit scales and the box placement arithmetic.
#include "core/LayoutMath.h"

#include <gtest/gtest.h>

#include "core/ScreenPresentation.h"

namespace corvx {
namespace {

TEST(ContentFitTest, ScaleForAspectFollowsTheTwoCurves) {
    const struct {
        float aspect;
        float scale;
    } cases[] = {
        {16.0f / 9.0f, 1.0f},
        {2.5f, 1.15f},
        {3.0f, 1.15f},                           // no growth past 2.5
        {(16.0f / 9.0f + 2.5f) / 2.0f, 1.075f},  // linear on the wide side
        {0.4f, 1.55f},
        {0.3f, 1.55f},                                          // no growth below 0.4
        {(0.4f + 16.0f / 9.0f) / 2.0f, 1.0f + 0.55f * 0.125f},  // cubic on the narrow side
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.aspect);
        EXPECT_NEAR(ContentFit::ScaleForAspect(c.aspect), c.scale, 1e-6f);
    }
}

TEST(ContentFitTest, ScaleReadsTheCurrentLayout) {
    ScreenPresentation::SetSurfaceSize(2500, 1000, 1.0f);
    EXPECT_NEAR(ContentFit::Scale(), 1.15f, 1e-6f);
    ScreenPresentation::SetSurfaceSize(2560, 1440, 1.0f);
    EXPECT_EQ(ContentFit::Scale(), 1.0f);
}

TEST(FittedContentFitTest, KeepsContentInsideTheMarginWithinOneAndTheMaximum) {
    const Rectangle design{0, 0, 2560, 1440};
    // Content reaching 1000 units either side of the centre in a 2400 wide view with 48 margin:
    // (1200 - 48) / 1000 = 1.152.
    const Rectangle wideContent{280, 620, 2000, 200};
    EXPECT_FLOAT_EQ(FittedContentFit::ScaleFor({0, 0, 2400, 1440}, design, wideContent, 2.0f, 48.0f), 1.152f);
    EXPECT_EQ(FittedContentFit::ScaleFor({0, 0, 2400, 1440}, design, wideContent, 1.1f, 48.0f), 1.1f);
    // Already wider than the view: never below 1.
    EXPECT_EQ(FittedContentFit::ScaleFor({0, 0, 1000, 1440}, design, wideContent, 2.0f, 48.0f), 1.0f);
    // Without area: the maximum.
    EXPECT_EQ(FittedContentFit::ScaleFor({0, 0, 2400, 1440}, design, {10, 10, 0, 50}, 1.7f, 48.0f), 1.7f);
    // The visible rectangle's origin plays no part.
    EXPECT_EQ(FittedContentFit::ScaleFor({500, 300, 2400, 1440}, design, wideContent, 2.0f, 48.0f),
              FittedContentFit::ScaleFor({0, 0, 2400, 1440}, design, wideContent, 2.0f, 48.0f));
}

TEST(FittedContentFitTest, ShrinkingGoesBelowOneForContentLargerThanTheView) {
    const Rectangle design{0, 0, 2560, 1440};
    const Rectangle wideContent{280, 620, 2000, 200};
    // (500 - 48) / 1000: the content that overflows a 1000 wide view is shrunk into it.
    EXPECT_FLOAT_EQ(FittedContentFit::ShrinkFor({0, 0, 1000, 1440}, design, wideContent, 2.0f, 48.0f),
                    0.452f);
    // Content that fits keeps the rule of ScaleFor: up to the maximum.
    EXPECT_FLOAT_EQ(FittedContentFit::ShrinkFor({0, 0, 2400, 1440}, design, wideContent, 2.0f, 48.0f),
                    1.152f);
    EXPECT_EQ(FittedContentFit::ShrinkFor({0, 0, 2400, 1440}, design, {10, 10, 0, 50}, 1.7f, 48.0f), 1.7f);
    // A view smaller than its margins still gets a visible, positive scale.
    EXPECT_GT(FittedContentFit::ShrinkFor({0, 0, 50, 50}, design, wideContent, 2.0f, 48.0f), 0.0f);
}

TEST(LayoutMathTest, PlaceBoxCentresTheScaledBox) {
    Rectangle placed = LayoutMath::PlaceBox(2560, 1440, {0, 0, 3413.3333f, 1440}, 1.0f);
    EXPECT_FLOAT_EQ(placed.x, (3413.3333f - 2560.0f) / 2.0f);
    EXPECT_EQ(placed.y, 0.0f);
    EXPECT_EQ(placed.w, 2560.0f);
    EXPECT_EQ(LayoutMath::PlaceBox(100, 50, {10, 20, 400, 300}, 2.0f), (Rectangle{110, 120, 200, 100}));
}

TEST(LayoutMathTest, CoverTakesTheLargerRatio) {
    EXPECT_EQ(LayoutMath::Cover(100, 100, {0, 0, 300, 200}), (CoverResult{3.0f, false}));
    EXPECT_EQ(LayoutMath::Cover(100, 100, {0, 0, 200, 300}), (CoverResult{3.0f, true}));
    EXPECT_EQ(LayoutMath::Cover(100, 100, {0, 0, 200, 200}), (CoverResult{2.0f, false}));
    // The box covers the area and overflows it on one axis, centred.
    EXPECT_EQ(LayoutMath::CoverInside(100, 100, {0, 0, 300, 200}), (Rectangle{0, -50, 300, 300}));
}

TEST(LayoutMathTest, FitCameraSharesLeftoverSpaceByTheAnchors) {
    // A 1000 by 1000 world in a 2000 by 1000 view: zoom 1, 1000 units to spare across.
    CameraFit left = LayoutMath::FitCamera(50, 60, 1000, 1000, {0, 0, 2000, 1000}, 0.0f, 0.0f);
    EXPECT_EQ(left, (CameraFit{1.0f, 50.0f, 60.0f, 2000.0f, 1000.0f}));
    CameraFit centred = LayoutMath::FitCamera(50, 60, 1000, 1000, {0, 0, 2000, 1000}, 0.5f, 0.5f);
    EXPECT_EQ(centred.OffsetX, 50.0f - 500.0f);
    EXPECT_EQ(centred.OffsetY, 60.0f);
    // The tighter axis sets the zoom.
    CameraFit tall = LayoutMath::FitCamera(0, 0, 500, 2000, {0, 0, 2000, 1000}, 0.5f, 0.5f);
    EXPECT_EQ(tall.Zoom, 0.5f);
    EXPECT_EQ(tall.VisibleWidth, 4000.0f);
    EXPECT_EQ(tall.OffsetX, -1750.0f);
}

}  // namespace
}  // namespace corvx
