// The scene's camera: where the map lies, how the level fits the window, the intro pan over a large
// level and following the candy. The scene owns one and passes it the map's size and the focus point;
// after each fit, start or step the camera tells the mechanisms that follow the view what it shows.
#pragma once

#include <memory>

#include "core/ScreenPresentation.h"
#include "core/ValueTypes.h"
#include "game/MechanismRoles.h"

namespace corvx {

class Camera2D;
class ConstrainedPoint;
class MechanismRegistry;

class SceneCamera {
public:
    // Zoom 1, speed 14, proportional: following, no pan.
    SceneCamera();

    // The camera's top-left may travel from the map's corner by how far the map exceeds the design view.
    Rectangle CameraTrackingRange(float mapWidth, float mapHeight) const;
    Vector BoundedCameraPosition(float x, float y, float mapWidth, float mapHeight) const;
    // The extra room the window's shape leaves around the fitted area, in world units.
    Vector CameraSlack(const ViewportLayoutSnapshot& layout) const;
    // How far the map extends beyond the fitted area.
    Vector CameraScrollable() const;
    bool CameraCanTravel(const ViewportLayoutSnapshot& layout) const;
    // The level fitted to the window (the game screen asks on every relayout).
    void ApplyCameraFit(const ViewportLayoutSnapshot& layout);
    // What the window shows after a fit (`visibleArea`, `coverageRect`).
    void RelayoutVisibleArea(const ViewportLayoutSnapshot& layout);
    // Onto the focus (none: the map's corner), or at the far end of the map for the intro pan.
    void StartCamera(const ConstrainedPoint* focus, float mapWidth, float mapHeight);
    // One step of following the focus (or of the intro pan); true when the camera was following, which
    // is when the level time grows.
    bool UpdateCameraTracking(float dt, const ConstrainedPoint* focus, float mapWidth, float mapHeight);

    std::shared_ptr<Camera2D> camera;
    Rectangle mapRect;                         // the map in world units, set by the level's map element
    Rectangle cameraFitRect;                   // the part of the map the window fits, at most the design view
    Rectangle coverageRect{0, 0, 2560, 1440};  // the visible area: the view widened to the map
    VisibleArea visibleArea{2560, 1440, 0, 2560, 1440};
    float cameraPanDistance = -1;
    bool cameraPanning = false;  // the intro pan runs and is more than 100 units from its end
    bool skipCameraPan = false;  // a tap asked the intro pan to hurry
    // The mechanisms told what the window shows (IVisibleAreaListener: the water, the time-freeze frame);
    // none: nobody is told. Never owned.
    const MechanismRegistry* listeners = nullptr;

private:
    void Fit(const ViewportLayoutSnapshot& layout);
    void Cover(const ViewportLayoutSnapshot& layout);
    void Start(const ConstrainedPoint* focus, float mapWidth, float mapHeight);
    bool Track(float dt, const ConstrainedPoint* focus, float mapWidth, float mapHeight);
    void PassVisibleArea() const;
};

}  // namespace corvx
