// The scene camera: fitting the level to the window, where it may travel, the intro pan over a large
// level and following the candy.
#include "game/SceneCamera.h"

#include <algorithm>
#include <cmath>

#include "core/LayoutMath.h"
#include "core/MathHelper.h"
#include "game/LevelPlacement.h"
#include "game/MechanismRegistry.h"
#include "graphics/Camera2D.h"
#include "physics/ConstrainedPoint.h"

namespace corvx {

namespace {

// The focus minus half the view gives the top-left corner that puts the focus in the middle, which
// is the point the camera's position stands for.
constexpr float kHalfViewWidth = 1280.0f;
constexpr float kHalfViewHeight = 720.0f;
constexpr float kFollowSpeed = 14.0f;
constexpr float kPanStartSpeed = 20.0f;
constexpr float kPanEndDistance = 100.0f;
constexpr float kPanAcceleration = 800.0f;
constexpr float kPanTopSpeed = 1000.0f;
constexpr float kPanDeceleration = 400.0f;
constexpr float kPanSlowestSpeed = 300.0f;
// Applied once per step whatever its length, and only while the speed is below kPanSkipSpeed, so
// the last multiplication may overshoot it: 1000 becomes 1500, 2250, 3375, 5062.5 and then
// 7593.75, where it stays.
constexpr float kPanSkipFactor = 1.5f;
constexpr float kPanSkipSpeed = 5500.0f;

// Tells how far along its scroll the camera stands, from 0 to 1: position 250 from origin 0 with
// scroll 1000 gives 0.25. When the window's spare room already shows the whole scroll, the
// position no longer matters and 0.5 centres the map.
float AnchorFor(float position, float origin, float scroll, float slack) {
    if (scroll > slack) return std::clamp((position - origin) / scroll, 0.0f, 1.0f);
    return 0.5f;
}

}  // namespace

SceneCamera::SceneCamera() : camera(std::make_shared<Camera2D>(kFollowSpeed, Camera2D::ProportionalSpeed)) {}

Rectangle SceneCamera::CameraTrackingRange(float mapWidth, float mapHeight) const {
    // A map smaller than the design view gets a range of zero, not a negative one, which keeps the
    // bounds in BoundedCameraPosition in order for std::clamp and pins the camera to the map's
    // corner.
    return {mapRect.x, mapRect.y, std::max(0.0f, mapWidth - LevelPlacement::DesignWidth),
            std::max(0.0f, mapHeight - LevelPlacement::DesignHeight)};
}

Vector SceneCamera::BoundedCameraPosition(float x, float y, float mapWidth, float mapHeight) const {
    const Rectangle range = CameraTrackingRange(mapWidth, mapHeight);
    return {std::clamp(x, range.x, range.x + range.w), std::clamp(y, range.y, range.y + range.h)};
}

Vector SceneCamera::CameraSlack(const ViewportLayoutSnapshot& layout) const {
    const float w = layout.ViewRect.w, h = layout.ViewRect.h;
    const float fw = cameraFitRect.w, fh = cameraFitRect.h;
    // The negated comparisons turn away NaN as well as zero and negative sizes, before they become
    // divisors.
    if (!(fw > 0) || !(fh > 0)) return {0, 0};
    // The smaller ratio shows the whole fitted area, so the spare room falls on the other axis. A
    // 2560 by 1440 area in a 1600 by 1200 window gives min(0.625, 0.833) = 0.625, and slack of 0
    // across and 1200 / 0.625 - 1440 = 480 down.
    const float zoom = std::min(w / fw, h / fh);
    if (!(zoom > 0)) return {0, 0};
    return {w / zoom - fw, h / zoom - fh};
}

Vector SceneCamera::CameraScrollable() const {
    return {std::max(0.0f, mapRect.w - cameraFitRect.w), std::max(0.0f, mapRect.h - cameraFitRect.h)};
}

bool SceneCamera::CameraCanTravel(const ViewportLayoutSnapshot& layout) const {
    if (!(mapRect.w > 0) || !(mapRect.h > 0)) return false;
    const Vector slack = CameraSlack(layout);
    const Vector scroll = CameraScrollable();
    // One axis is enough. A map reaching 300 units past the fitted area does not scroll where the
    // slack is 480, as the window shows all of it.
    return scroll.X > slack.X || scroll.Y > slack.Y;
}

void SceneCamera::ApplyCameraFit(const ViewportLayoutSnapshot& layout) {
    Fit(layout);
    PassVisibleArea();
}

void SceneCamera::RelayoutVisibleArea(const ViewportLayoutSnapshot& layout) {
    Cover(layout);
    PassVisibleArea();
}

void SceneCamera::PassVisibleArea() const {
    if (!listeners) return;
    for (const auto& listener : listeners->InRole<IVisibleAreaListener>())
        listener->VisibleAreaChanged(visibleArea);
}

void SceneCamera::Fit(const ViewportLayoutSnapshot& layout) {
    if (!camera || !(mapRect.w > 0) || !(mapRect.h > 0) || !(cameraFitRect.w > 0) || !(cameraFitRect.h > 0))
        return;
    const Vector slack = CameraSlack(layout);
    const Vector scroll = CameraScrollable();
    const float ax = AnchorFor(camera->pos.X, mapRect.x, scroll.X, slack.X);
    const float ay = AnchorFor(camera->pos.Y, mapRect.y, scroll.Y, slack.Y);
    // On an axis that scrolls this gives back the camera's position, clamped to the scroll; on one
    // that does not, it is the middle of the scroll.
    const float baseX = mapRect.x + scroll.X * ax;
    const float baseY = mapRect.y + scroll.Y * ay;
    camera->ApplyFit(
        LayoutMath::FitCamera(baseX, baseY, cameraFitRect.w, cameraFitRect.h, layout.ViewRect, ax, ay));
    // Must follow ApplyFit, since the visible area is worked out from the camera's zoom and
    // offset.
    Cover(layout);
}

void SceneCamera::Cover(const ViewportLayoutSnapshot& layout) {
    if (!camera || !(camera->zoom > 0)) return;
    const float viewLeft = camera->offset.X;
    const float viewRight = viewLeft + layout.ViewRect.w / camera->zoom;
    const float viewBottom = camera->offset.Y + layout.ViewRect.h / camera->zoom;
    float mapLeft = mapRect.x, mapRight = mapRect.x + mapRect.w;
    // On a map narrower than the design view the area spans the design width from world x 0, not
    // just the map's own edges.
    if (mapRect.w < LevelPlacement::DesignWidth) {
        mapLeft = 0;
        mapRight = LevelPlacement::DesignWidth;
    }
    visibleArea.ViewWidth = layout.ViewRect.w;
    visibleArea.ViewHeight = layout.ViewRect.h;
    // The area takes in the map's full width even where the window shows less, so it does not
    // shrink to the view as the camera scrolls.
    visibleArea.Left = std::min(viewLeft, mapLeft);
    visibleArea.Right = std::max(viewRight, mapRight);
    visibleArea.Bottom = std::max(viewBottom, mapRect.y + mapRect.h);
    coverageRect = {visibleArea.Left, camera->offset.Y, visibleArea.Right - visibleArea.Left,
                    visibleArea.Bottom - camera->offset.Y};
}

void SceneCamera::StartCamera(const ConstrainedPoint* focus, float mapWidth, float mapHeight) {
    Start(focus, mapWidth, mapHeight);
    PassVisibleArea();
}

void SceneCamera::Start(const ConstrainedPoint* focus, float mapWidth, float mapHeight) {
    if (!camera) return;
    const Vector focusAt = focus ? focus->pos : Vector{mapRect.x, mapRect.y};
    const Vector target =
        BoundedCameraPosition(focusAt.X - kHalfViewWidth, focusAt.Y - kHalfViewHeight, mapWidth, mapHeight);
    const ViewportLayoutSnapshot& layout = ScreenPresentation::Current();
    if (!CameraCanTravel(layout)) {
        cameraPanning = false;
        camera->type = Camera2D::ProportionalSpeed;
        camera->speed = kFollowSpeed;
        camera->MoveToXYImmediate(target.X, target.Y, true);
        Fit(layout);
        return;
    }
    cameraPanning = true;
    skipCameraPan = false;
    camera->type = Camera2D::ConstantSpeed;
    camera->speed = kPanStartSpeed;
    // The pan starts at the end of the map opposite the candy.
    const Rectangle range = CameraTrackingRange(mapWidth, mapHeight);
    Vector start;
    // A wide map is panned sideways from its top edge, and only otherwise is the pan vertical.
    // Without a focus the map's corner stands in for it, so the pan starts at the far right or the
    // bottom.
    if (mapWidth > LevelPlacement::DesignWidth) {
        start = {focusAt.X > range.x + mapWidth / 2 ? range.x : range.x + range.w, range.y};
    } else {
        start = {range.x, focusAt.Y > range.y + mapHeight / 2 ? range.y : range.y + range.h};
    }
    camera->MoveToXYImmediate(start.X, start.Y, true);
    Fit(layout);
    // Measured once the camera stands at the start; Track compares the remaining distance with
    // half of this to change from speeding up to slowing down.
    cameraPanDistance = MathHelper::VectDistance(camera->pos, target);
}

bool SceneCamera::UpdateCameraTracking(float dt, const ConstrainedPoint* focus, float mapWidth,
                                       float mapHeight) {
    const bool following = Track(dt, focus, mapWidth, mapHeight);
    PassVisibleArea();
    return following;
}

// Sets the target, moves the camera, then adjusts the pan's speed for the next step and refits the
// view. Without a focus the last target stays in force.
bool SceneCamera::Track(float dt, const ConstrainedPoint* focus, float mapWidth, float mapHeight) {
    if (!camera) return false;
    if (focus) {
        const Vector target = BoundedCameraPosition(focus->pos.X - kHalfViewWidth,
                                                    focus->pos.Y - kHalfViewHeight, mapWidth, mapHeight);
        camera->MoveToXYImmediate(target.X, target.Y, false);
    }
    camera->Update(dt);
    // Read before the pan can end below, so the step on which the pan arrives still returns false
    // and following is reported from the next one.
    const bool following = camera->type == Camera2D::ProportionalSpeed;
    if (!following) {
        const float d = MathHelper::VectDistance(camera->pos, camera->target);
        // The flag drops before the pan is over: the camera keeps its constant-speed motion until
        // it is within one unit of the target on both axes.
        if (d < kPanEndDistance) cameraPanning = false;
        if (skipCameraPan) {
            if (camera->speed < kPanSkipSpeed) camera->speed *= kPanSkipFactor;
        } else if (d > cameraPanDistance / 2) {
            camera->speed = std::min(camera->speed + kPanAcceleration * dt, kPanTopSpeed);
        } else {
            camera->speed = std::max(camera->speed - kPanDeceleration * dt, kPanSlowestSpeed);
        }
        if (std::abs(camera->pos.X - camera->target.X) < 1 &&
            std::abs(camera->pos.Y - camera->target.Y) < 1) {
            // Comes after the speed changes above, which would otherwise alter the follow speed
            // just set.
            camera->type = Camera2D::ProportionalSpeed;
            camera->speed = kFollowSpeed;
        }
    }
    Fit(ScreenPresentation::Current());
    return following;
}

}  // namespace corvx
