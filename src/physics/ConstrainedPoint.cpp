// The Verlet step and the distance-link relaxation of constrained points.
#include "physics/ConstrainedPoint.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/ProcessSlots.h"
#include "physics/ActivePhysicsConstants.h"

namespace corvx {

namespace {
// Scene step length that the mobile model's time factor is built on, in seconds.
constexpr float kMobileStep = 0.016f;
}  // namespace

// Steps points by Verlet integration, then bends them back to their links' lengths. The public
// step methods differ only in the time factor they give Step, which turns forces into acceleration
// and reads velocity from pos minus prevPos. SatisfyConstraints corrects pos but leaves prevPos
// alone, so its corrections become velocity in the next step. The global gravity fields are static
// and act on all points at once.
ConstrainedPoint::ConstrainedPoint() = default;

void ConstrainedPoint::ResetAll() {
    MaterialPoint::ResetAll();
    prevPos = VectUndefined;
    constraints.clear();
}

void ConstrainedPoint::AddConstraintwithRestLengthofType(ConstrainedPoint* other, float restLength,
                                                         int type) {
    // Duplicates are not checked: a second link to the same point is relaxed as well, while the
    // lookup and edit methods reach only the first.
    constraints.push_back({other, restLength, type});
}

void ConstrainedPoint::RemoveConstraint(const ConstrainedPoint* other) {
    auto it = std::find_if(constraints.begin(), constraints.end(),
                           [&](const Constraint& c) { return c.cp == other; });
    // Erasing keeps the order of the remaining links, and that order affects the result because
    // each link is relaxed from where the last one left pos.
    if (it != constraints.end()) constraints.erase(it);
}

void ConstrainedPoint::ChangeConstraintFromTowithRestLength(const ConstrainedPoint* from,
                                                            ConstrainedPoint* to, float restLength) {
    for (Constraint& c : constraints) {
        if (c.cp == from) {
            c.cp = to;
            c.restLength = restLength;
            return;
        }
    }
}

void ConstrainedPoint::ChangeRestLengthToFor(float restLength, const ConstrainedPoint* other) {
    for (Constraint& c : constraints) {
        if (c.cp == other) {
            c.restLength = restLength;
            return;
        }
    }
}

bool ConstrainedPoint::HasConstraintTo(const ConstrainedPoint* other) const {
    return std::any_of(constraints.begin(), constraints.end(),
                       [&](const Constraint& c) { return c.cp == other; });
}

float ConstrainedPoint::RestLengthFor(const ConstrainedPoint* other) const {
    for (const Constraint& c : constraints) {
        if (c.cp == other) return c.restLength;
    }
    return -1.0f;
}

void ConstrainedPoint::Update(float dt) {
    // The two factors agree at dt = 0.016. At dt = 0.032 the desktop factor is 0.001024 and the
    // mobile one 0.000512.
    Step(dt, ActivePhysicsConstants::UseMobilePhysicsModel() ? dt * kMobileStep : dt * dt);
}

void ConstrainedPoint::Qcpupdate(float dt, float coeff) {
    Step(dt, dt * kMobileStep * coeff);
}

void ConstrainedPoint::Step(float dt, float timeFactor) {
    totalForce = {0.0f, 0.0f};
    // A point without a usable weight (inverse 0) is not accelerated; skipping the sum also keeps an
    // infinite weight's infinite gravity out of the product.
    if (invWeight != 0.0f) {
        if (!disableGravity && !globalGravityIsZero) {
            if (globalGravity.X != 0.0f || globalGravity.Y != 0.0f) {
                totalForce.X += globalGravity.X * weight;
                // Multiplied by weight here and by its inverse below, so global gravity
                // accelerates light and heavy points alike.
                totalForce.Y += globalGravity.Y * weight;
            } else {
                totalForce.X += gravity.X;
                totalForce.Y += gravity.Y;
            }
        }
        // Bounded by the array too: a disposed point has no forces left.
        const int lastForce = std::min(highestForceIndex, static_cast<int>(forces.size()) - 1);
        for (int i = 0; i <= lastForce; ++i) {
            totalForce.X += forces[i].X;
            totalForce.Y += forces[i].Y;
        }
        totalForce.X *= invWeight;
        totalForce.Y *= invWeight;
    }
    a = {totalForce.X * timeFactor, totalForce.Y * timeFactor};
    // Without this the distance from the undefined marker would count as velocity. Only X is
    // compared.
    if (prevPos.X == VectUndefined.X) prevPos = pos;
    // With prevPos.Y 100, pos.Y 103, gravity 784 and a factor of 0.000256, a.Y is about 0.2, so
    // the point moves 3.2 to 106.2. A point with inverse weight 0 still coasts on its old
    // velocity.
    posDelta = {pos.X - prevPos.X + a.X, pos.Y - prevPos.Y + a.Y};
    const float invDt = 1.0f / dt;
    v = {posDelta.X * invDt, posDelta.Y * invDt};
    prevPos = pos;
    pos.X += posDelta.X;
    pos.Y += posDelta.Y;
}

void ConstrainedPoint::SatisfyConstraints() {
    if (IsPinned()) {
        // The links a pinned point holds are skipped, so a neighbour keeps its distance only
        // through a link of its own.
        pos = pin;
        return;
    }
    const size_t n = constraints.size();
    for (size_t i = 0; i < n; ++i) {
        const Constraint& c = constraints[i];
        ConstrainedPoint* q = c.cp;
        if (q == nullptr) continue;
        // Two points of weight 1 that are 120 apart with rest length 100 each move 10 closer.
        RelaxLink(pos, invWeight, q->pos, q->invWeight, q->IsPinned(), c.restLength, c.type);
    }
}

void ConstrainedPoint::Dispose(bool disposing) {
    if (disposing) {
        constraints.clear();
        constraints.shrink_to_fit();
    }
    MaterialPoint::Dispose(disposing);
}

void ConstraintSystem::Dispose(bool disposing) {
    if (disposing) {
        // Disposes each point still listed, even one shared elsewhere, so a point that must
        // outlive the chain has to leave the list first.
        for (auto& part : parts) {
            if (part) part->Dispose();
        }
        parts.clear();
    }
    FrameworkTypes::Dispose(disposing);
}

namespace {
// Emptied again by ProcessState::Reset.
[[maybe_unused]] const bool slotsRegistered =
    ProcessSlots::Register("ConstrainedPoint", ProcessSlots::Phase::State, [] {
        ConstrainedPoint::globalGravity = Vector{0.0f, 0.0f};
        ConstrainedPoint::globalGravityIsZero = false;
    });
}  // namespace

}  // namespace corvx
