// Camera movement toward a target and its model-view transformation.
#include "graphics/Camera2D.h"

#include "graphics/Renderer.h"
#include "platform/IRenderBackend.h"

namespace corvx {

// Steers a camera position to a target and brackets scene drawing with its zoom and offset. A move
// fixes the velocity once, Update integrates it, and drawing reads offset rather than pos. Apply
// must precede Cancel with zoom and offset unchanged between them.
void Camera2D::MoveToXYImmediate(float x, float y, bool immediate) {
    target = {x, y};
    if (immediate) {
        pos = target;
        offset = pos;
        return;
    }
    if (type == ProportionalSpeed) {
        // The velocity is not refreshed on the way: distance 100 at speed 2 gives 200 per second,
        // arriving after 0.5 seconds.
        v = VectMult(VectSub(target, pos), speed);
    } else if (type == ConstantSpeed) {
        const Vector toTarget = VectSub(target, pos);
        // Already there: a zero direction instead of the non-finite normalised zero vector.
        v = (toTarget == VectZero) ? VectZero : VectMult(VectNormalize(toTarget), speed);
    }
}

void Camera2D::Update(float dt) {
    if (pos == target) return;
    pos = VectAdd(pos, VectMult(v, dt));
    const Vector remaining = VectSub(target, pos);
    // A sign mismatch on either axis means the step overshot, so both axes snap.
    if (!SameSign(remaining.X, v.X) || !SameSign(remaining.Y, v.Y)) pos = target;
}

void Camera2D::ApplyFit(const CameraFit& fit) {
    zoom = fit.Zoom;
    offset = {fit.OffsetX, fit.OffsetY};
}

void Camera2D::ApplyCameraTransformation() const {
    IRenderBackend* backend = Renderer::Backend();
    if (backend == nullptr) return;
    backend->Matrices.Scale(zoom, zoom, 1.0f);
    backend->Matrices.Translate(-offset.X, -offset.Y, 0.0f);
}

void Camera2D::CancelCameraTransformation() const {
    IRenderBackend* backend = Renderer::Backend();
    if (backend == nullptr) return;
    // Inverse steps in reverse order.
    backend->Matrices.Translate(offset.X, offset.Y, 0.0f);
    backend->Matrices.Scale(1.0f / zoom, 1.0f / zoom, 1.0f);
}

}  // namespace corvx
