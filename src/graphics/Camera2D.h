// The gameplay scene's 2D camera: a zoom and offset applied to the model-view matrix, and a position
// that moves toward a target at a constant or a proportional speed.
#pragma once

#include "core/FrameworkTypes.h"
#include "core/LayoutMath.h"

namespace corvx {

class Camera2D : public FrameworkTypes {
public:
    // Speed modes (`type`).
    static constexpr int ConstantSpeed = 0;      // `speed` in world units per second
    static constexpr int ProportionalSpeed = 1;  // velocity = remaining distance × `speed` per second

    Camera2D() = default;
    Camera2D(float speed, int type) : type(type), speed(speed) {}

    // Sets the target; `immediate` jumps there (position and offset), otherwise the velocity is set
    // for the speed mode.
    void MoveToXYImmediate(float x, float y, bool immediate);
    // Moves the position toward the target, stopping exactly on it; the offset is left alone (the
    // scene derives it every frame through ApplyFit).
    void Update(float dt);
    void ApplyFit(const CameraFit& fit);

    // Draws a world point p at zoom × (p - offset) from here on; nothing without a render backend.
    void ApplyCameraTransformation() const;
    // Undoes ApplyCameraTransformation.
    void CancelCameraTransformation() const;

    // View design units to world units.
    float ScreenToWorldX(float x) const { return x / zoom + offset.X; }
    float ScreenToWorldY(float y) const { return y / zoom + offset.Y; }
    Vector ScreenToWorld(float x, float y) const { return {ScreenToWorldX(x), ScreenToWorldY(y)}; }

    float zoom = 1;
    int type = ProportionalSpeed;  // a speed mode
    float speed = 0;               // see the speed modes
    Vector pos;                    // the moving position, world units
    Vector offset;                 // world point at the view's origin; what drawing and conversion use
    Vector target;                 // world units
    Vector v;                      // world units per second
};

}  // namespace corvx
