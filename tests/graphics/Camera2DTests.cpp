// Tests of the scene camera: movement toward a target, screen to world conversion and its transform.
#include "graphics/Camera2D.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/RecordingRenderBackend.h"

namespace corvx {
namespace {

using testing::ScopedRecordingBackend;

// With the last argument true, the camera arrives at once, so position, offset and target end up
// equal. The tests below pass false, which leaves the movement to Update.
TEST(Camera2DTest, ImmediateMoveJumpsPositionAndOffset) {
    Camera2D camera(14.0f, Camera2D::ProportionalSpeed);
    camera.MoveToXYImmediate(300.0f, -50.0f, true);
    EXPECT_EQ(camera.pos, (Vector{300.0f, -50.0f}));
    EXPECT_EQ(camera.offset, (Vector{300.0f, -50.0f}));
    EXPECT_EQ(camera.target, (Vector{300.0f, -50.0f}));
}

TEST(Camera2DTest, VelocityBySpeedMode) {
    Camera2D proportional(2.0f, Camera2D::ProportionalSpeed);
    proportional.MoveToXYImmediate(30.0f, 40.0f, false);
    // Velocity is the way still to go times the speed, (30, 40) times 2, so the camera slows as it
    // nears the target.
    EXPECT_EQ(proportional.v, (Vector{60.0f, 80.0f}));

    Camera2D constant(10.0f, Camera2D::ConstantSpeed);
    constant.MoveToXYImmediate(30.0f, 40.0f, false);
    // The way to go is 50 long, so its unit direction (0.6, 0.8) times 10 gives (6, 8), whatever
    // the distance.
    EXPECT_FLOAT_EQ(constant.v.X, 6.0f);
    EXPECT_FLOAT_EQ(constant.v.Y, 8.0f);
    // Already at the target: no direction, and no non-finite velocity either.
    constant.pos = constant.target;
    constant.MoveToXYImmediate(30.0f, 40.0f, false);
    EXPECT_EQ(constant.v, (Vector{0.0f, 0.0f}));

    // Mode 5 has no rule for the velocity. Presetting it to (1, 2) tells a velocity left alone
    // from one reset to zero.
    Camera2D unknown(10.0f, 5);
    unknown.v = {1.0f, 2.0f};
    unknown.MoveToXYImmediate(30.0f, 40.0f, false);
    EXPECT_EQ(unknown.v, (Vector{1.0f, 2.0f}));
}

TEST(Camera2DTest, UpdateStopsExactlyAtTheTargetAndLeavesTheOffset) {
    Camera2D camera(100.0f, Camera2D::ConstantSpeed);
    camera.MoveToXYImmediate(10.0f, 0.0f, false);
    // Each step covers 100 * 0.05 = 5 units, so two steps reach 10 and the third would pass it.
    camera.Update(0.05f);
    EXPECT_FLOAT_EQ(camera.pos.X, 5.0f);
    camera.Update(0.05f);
    EXPECT_FLOAT_EQ(camera.pos.X, 10.0f);
    camera.Update(0.05f);  // would pass it: snaps to it
    EXPECT_EQ(camera.pos, camera.target);
    EXPECT_EQ(camera.offset, (Vector{0.0f, 0.0f}));

    // Passing the target on one axis only is enough to snap to it.
    Camera2D oneAxis(1.0f, Camera2D::ProportionalSpeed);
    oneAxis.MoveToXYImmediate(-3.0f, 400.0f, false);
    // The velocity is replaced by hand: a step of -300 * 0.016 = -4.8 passes -3 on X, while Y
    // moves just 0.16 of its 400.
    oneAxis.v = {-300.0f, 10.0f};
    oneAxis.Update(0.016f);
    EXPECT_EQ(oneAxis.pos, (Vector{-3.0f, 400.0f}));
}

TEST(Camera2DTest, FitAndScreenToWorld) {
    Camera2D camera;
    // 2000 / 1000 and 1000 / 500 both give 2, so both axes agree on the zoom.
    camera.ApplyFit(LayoutMath::FitCamera(0.0f, 0.0f, 1000.0f, 500.0f, {0, 0, 2000, 1000}, 0.5f, 0.0f));
    EXPECT_EQ(camera.zoom, 2.0f);
    EXPECT_EQ(camera.offset, (Vector{0.0f, 0.0f}));
    camera.offset = {100.0f, 50.0f};
    // World is screen divided by zoom, plus offset: 200 / 2 + 100 = 200 and 40 / 2 + 50 = 70.
    EXPECT_EQ(camera.ScreenToWorld(200.0f, 40.0f), (Vector{200.0f, 70.0f}));
    EXPECT_EQ(camera.ScreenToWorldX(0.0f), 100.0f);
    EXPECT_EQ(camera.ScreenToWorldY(0.0f), 50.0f);
}

TEST(Camera2DTest, TransformationDrawsWorldPointsAtZoomTimesOffsetDistance) {
    ScopedRecordingBackend backend;
    Camera2D camera;
    camera.zoom = 2.0f;
    camera.offset = {100.0f, 50.0f};
    camera.ApplyCameraTransformation();
    // Drawn is world minus offset, times zoom: (130 - 100) * 2 = 60 and (60 - 50) * 2 = 20.
    const Vector3 drawn = backend->Matrices.ModelView.TransformPoint({130.0f, 60.0f, 0.0f});
    EXPECT_FLOAT_EQ(drawn.X, 60.0f);
    EXPECT_FLOAT_EQ(drawn.Y, 20.0f);
    // The screen conversion is its inverse.
    EXPECT_EQ(camera.ScreenToWorld(drawn.X, drawn.Y), (Vector{130.0f, 60.0f}));

    camera.CancelCameraTransformation();
    const Matrix& restored = backend->Matrices.ModelView;
    // Cancelling must bring back the identity the model view began with, or later drawing would
    // still be shifted and scaled. The tolerance leaves room for rounding.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(restored.m[i], Matrix::Identity().m[i], 1e-6f) << i;
}

}  // namespace
}  // namespace corvx
