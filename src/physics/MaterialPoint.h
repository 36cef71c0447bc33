// A point mass for Verlet integration: position, weight, applied forces and its own gravity.
#pragma once

#include <vector>

#include "core/FrameworkTypes.h"

namespace corvx {

class MaterialPoint : public FrameworkTypes {
public:
    using FrameworkTypes::Dispose;

    // Number of force slots a point carries.
    static constexpr int MaxForces = 10;
    // Own gravity per unit of weight, in level units per second squared.
    static constexpr float DesktopGravity = 784.0f;
    static constexpr float MobileGravity = 2352.0f;

    MaterialPoint();

    // Sets the weight, its inverse and the own gravity of the model active now. A weight that is not
    // positive and finite leaves the inverse at 0: such a point is not moved by forces or links,
    // which keeps infinities out of the step and the relaxation.
    void SetWeight(float w);
    // Clears forces and motion; weight, gravity and disableGravity stay.
    virtual void ResetAll();
    // Displaces the point by impulse × delta; the previous position is kept, so the displacement
    // shows as velocity in the next step. An exactly zero impulse does nothing.
    void ApplyImpulseDelta(Vector impulse, float delta);

    // Hot data first: what the step and the relaxation read on every pass.
    Vector pos;           // level units
    float invWeight = 1;  // 1 / weight, or 0 for a weight that is not positive and finite
    float weight = 1;     // mass; 1 after construction
    Vector posDelta;      // displacement of the last step, level units
    Vector v;             // velocity of the last step: posDelta / dt, level units per second
    Vector a;             // acceleration of the last step already multiplied by its time factor
    Vector totalForce;    // scratch of the step: sum of forces, then divided by the weight
    Vector gravity;       // own gravity force (0, weight × 784), or × 2352 in the mobile model
    // Applied forces; entries 0..highestForceIndex act in each step. Always MaxForces long until
    // disposed.
    std::vector<Vector> forces;
    int highestForceIndex = -1;  // -1 when no force is set
    // Neither the own nor the global gravity acts; set while a mechanism carries or holds the point.
    bool disableGravity = false;

protected:
    void Dispose(bool disposing) override;
    // The base part of ResetAll, callable from the constructor without virtual dispatch.
    void ResetMotion();
};

}  // namespace corvx
