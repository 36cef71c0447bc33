// The scene camera on its own: the tracking range and its clamp, the slack a window's shape leaves, when
// the camera may travel, the intro pan's start and speed and following a focus point.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/ScreenPresentation.h"
#include "game/MechanismRegistry.h"
#include "game/SceneCamera.h"
#include "graphics/Camera2D.h"
#include "physics/ConstrainedPoint.h"

namespace corvx {
namespace {

ViewportLayoutSnapshot View(float w, float h) {
    ViewportLayoutSnapshot layout;
    layout.ViewRect = {0, 0, w, h};
    return layout;
}

// A mechanism that follows the view: it keeps every area it was told.
class AreaListener : public ILevelMechanism, public IVisibleAreaListener {
public:
    void VisibleAreaChanged(const VisibleArea& area) override { heard.push_back(area); }
    std::vector<VisibleArea> heard;
};

// A camera over a map of the given size, laid out as the level's map element does.
SceneCamera OverMap(float mapWidth, float mapHeight) {
    SceneCamera rig;
    const float xOffset = (2560 - mapWidth) / 2;
    rig.cameraFitRect = {0, 0, std::min(mapWidth, 2560.0f), std::min(mapHeight, 1440.0f)};
    rig.mapRect = {xOffset, 0, mapWidth, mapHeight};
    return rig;
}

TEST(SceneCamera, StartsFollowingAtSpeed14WithNoPan) {
    const SceneCamera rig;
    ASSERT_TRUE(rig.camera);
    EXPECT_EQ(rig.camera->type, Camera2D::ProportionalSpeed);
    EXPECT_FLOAT_EQ(rig.camera->speed, 14);
    EXPECT_FLOAT_EQ(rig.cameraPanDistance, -1);
    EXPECT_FALSE(rig.cameraPanning);
    EXPECT_EQ(rig.coverageRect, (Rectangle{0, 0, 2560, 1440}));
}

TEST(SceneCamera, TheTrackingRangeIsWhatTheMapExceedsTheDesignViewBy) {
    struct Case {
        float w, h;
        Rectangle range;
    };
    for (const Case& c : {Case{2560, 1440, {0, 0, 0, 0}}, Case{3000, 1800, {-220, 0, 440, 360}},
                          Case{960, 3600, {800, 0, 0, 2160}}}) {
        const SceneCamera rig = OverMap(c.w, c.h);
        EXPECT_EQ(rig.CameraTrackingRange(c.w, c.h), c.range) << c.w << "x" << c.h;
    }
    const SceneCamera rig = OverMap(3000, 1800);
    EXPECT_EQ(rig.BoundedCameraPosition(-1000, 5000, 3000, 1800), (Vector{-220, 360}));
    EXPECT_EQ(rig.BoundedCameraPosition(0, 100, 3000, 1800), (Vector{0, 100}));
}

TEST(SceneCamera, AWindowWiderThanTheFittedAreaLeavesSlackAndAMapBeyondItMayTravel) {
    SceneCamera rig = OverMap(2560, 1440);
    // A 16:9 view fits the design view exactly: no slack, nothing to scroll.
    EXPECT_EQ(rig.CameraSlack(View(2560, 1440)), (Vector{0, 0}));
    EXPECT_FALSE(rig.CameraCanTravel(View(2560, 1440)));
    // A view twice as wide leaves a design view of room beside the level.
    EXPECT_EQ(rig.CameraSlack(View(5120, 1440)), (Vector{2560, 0}));
    rig = OverMap(3000, 1440);
    EXPECT_EQ(rig.CameraScrollable(), (Vector{440, 0}));
    EXPECT_TRUE(rig.CameraCanTravel(View(2560, 1440)));
    EXPECT_FALSE(rig.CameraCanTravel(View(5120, 1440))) << "the slack shows the whole map";
    // No map yet: nothing travels and no fit is applied.
    SceneCamera none;
    EXPECT_FALSE(none.CameraCanTravel(View(2560, 1440)));
    none.camera->zoom = 3;
    none.ApplyCameraFit(View(2560, 1440));
    EXPECT_FLOAT_EQ(none.camera->zoom, 3);
}

TEST(SceneCamera, ALevelThatCannotTravelPutsTheCameraOntoTheFocus) {
    SceneCamera rig = OverMap(2560, 1440);
    ConstrainedPoint focus;
    focus.pos = {1500, 800};
    rig.StartCamera(&focus, 2560, 1440);
    EXPECT_FALSE(rig.cameraPanning);
    EXPECT_EQ(rig.camera->type, Camera2D::ProportionalSpeed);
    EXPECT_EQ(rig.camera->pos, (Vector{0, 0}));  // clamped: the map is the design view
    EXPECT_TRUE(rig.UpdateCameraTracking(0.016f, &focus, 2560, 1440)) << "following counts level time";
}

TEST(SceneCamera, TheIntroPanStartsOppositeTheFocusAndEndsFollowing) {
    SceneCamera rig = OverMap(5000, 1440);
    ConstrainedPoint focus;
    focus.pos = {4500, 700};  // right half: the pan starts at the left end
    rig.StartCamera(&focus, 5000, 1440);
    ASSERT_TRUE(rig.cameraPanning);
    EXPECT_EQ(rig.camera->type, Camera2D::ConstantSpeed);
    const Rectangle range = rig.CameraTrackingRange(5000, 1440);
    EXPECT_FLOAT_EQ(rig.camera->pos.X, range.x);
    EXPECT_GT(rig.cameraPanDistance, 0);
    int steps = 0;
    while (rig.camera->type == Camera2D::ConstantSpeed && steps < 5000) {
        EXPECT_FALSE(rig.UpdateCameraTracking(0.016f, &focus, 5000, 1440)) << "no level time during the pan";
        ++steps;
    }
    EXPECT_LT(steps, 5000);
    EXPECT_FALSE(rig.cameraPanning);
    EXPECT_FLOAT_EQ(rig.camera->speed, 14);
    EXPECT_NEAR(rig.camera->pos.X, range.x + range.w, 1);
}

TEST(SceneCamera, WithoutAFocusThePanHeadsForTheMapsCorner) {
    SceneCamera rig = OverMap(5000, 1440);
    rig.StartCamera(nullptr, 5000, 1440);
    const Rectangle range = rig.CameraTrackingRange(5000, 1440);
    // The corner lies in the left half: the pan starts at the right end.
    ASSERT_TRUE(rig.cameraPanning);
    EXPECT_FLOAT_EQ(rig.camera->pos.X, range.x + range.w);
}

TEST(SceneCamera, EveryFitStartAndStepTellsTheListenersWhatTheWindowShowsOnce) {
    SceneCamera rig = OverMap(5000, 1440);
    MechanismRegistry registry;
    auto listener = std::make_shared<AreaListener>();
    registry.Add(listener);
    rig.listeners = &registry;
    ConstrainedPoint focus;
    focus.pos = {4500, 700};

    rig.ApplyCameraFit(View(5120, 1440));
    ASSERT_EQ(listener->heard.size(), 1u);
    EXPECT_EQ(listener->heard.back(), rig.visibleArea);
    EXPECT_FLOAT_EQ(listener->heard.back().ViewWidth, 5120);
    rig.StartCamera(&focus, 5000, 1440);  // fits inside: still one word per call
    EXPECT_EQ(listener->heard.size(), 2u);
    rig.UpdateCameraTracking(0.016f, &focus, 5000, 1440);
    EXPECT_EQ(listener->heard.size(), 3u);
    rig.RelayoutVisibleArea(View(2560, 1440));
    ASSERT_EQ(listener->heard.size(), 4u);
    EXPECT_FLOAT_EQ(listener->heard.back().ViewWidth, 2560);
    EXPECT_EQ(listener->heard.back(), rig.visibleArea);

    // Without a map nothing is fitted, but the listeners still hear the area as it stands.
    SceneCamera none;
    none.listeners = &registry;
    none.ApplyCameraFit(View(2560, 1440));
    EXPECT_EQ(listener->heard.size(), 5u);
}

}  // namespace
}  // namespace corvx
