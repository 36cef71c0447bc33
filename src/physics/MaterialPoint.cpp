// Weight, forces and impulses of a point mass.
#include "physics/MaterialPoint.h"

#include <cmath>

#include "physics/ActivePhysicsConstants.h"

namespace corvx {

// Holds a point's mass, force slots and motion state, without integrating them. Construction sets
// the weight before clearing the motion.
MaterialPoint::MaterialPoint() {
    SetWeight(1.0f);
    ResetMotion();
}

void MaterialPoint::SetWeight(float w) {
    weight = w;
    invWeight = (w > 0.0f && std::isfinite(w)) ? 1.0f / w : 0.0f;
    // A later model switch does not reach gravity until SetWeight runs again. Weight 0.02 gives
    // 15.68 on desktop and 47.04 on mobile.
    float perUnit = ActivePhysicsConstants::UseMobilePhysicsModel() ? MobileGravity : DesktopGravity;
    gravity = {0.0f, w * perUnit};
}

void MaterialPoint::ResetAll() {
    ResetMotion();
}

void MaterialPoint::ResetMotion() {
    // Refills all slots, even after Dispose emptied them.
    forces.assign(MaxForces, Vector{});
    highestForceIndex = -1;
    pos = {};
    posDelta = {};
    v = {};
    a = {};
    totalForce = {};
}

void MaterialPoint::ApplyImpulseDelta(Vector impulse, float delta) {
    if (impulse.X == 0.0f && impulse.Y == 0.0f) return;
    pos.X += impulse.X * delta;
    pos.Y += impulse.Y * delta;
}

void MaterialPoint::Dispose(bool disposing) {
    if (disposing) {
        forces.clear();
        forces.shrink_to_fit();
    }
    FrameworkTypes::Dispose(disposing);
}

}  // namespace corvx
