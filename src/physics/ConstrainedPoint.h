// Verlet points joined by distance links, their step and relaxation, and the base of a chain of
// them (the rope).
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "physics/MaterialPoint.h"

namespace corvx {

class ConstrainedPoint;

// How a link acts (the `type` of a Constraint); any other value makes the link inert.
struct ConstraintType {
    static constexpr int Exact = 0;    // always pulls or pushes to the rest length
    static constexpr int AtMost = 1;   // acts only while longer than the rest length (a slack link)
    static constexpr int AtLeast = 2;  // acts only while shorter than the rest length
};

// One link from the point that holds it to another. A plain record: the relaxation walks arrays of
// them on every pass.
struct Constraint {
    // The other end; never owned. Whoever owns both points removes the link before the other point
    // goes away (a rope and its candy, Dispose of the rope).
    ConstrainedPoint* cp = nullptr;
    float restLength = 0;  // level units
    int type = ConstraintType::Exact;
};

// One relaxation of a single link: moves the point at `pos` (inverse weight `invWeight`) and the far end
// at `otherPos` toward the rest length `restLength`, each by its share of the two inverse weights. A far
// end that `otherPinned` does not move. The one formula of every relaxation: the rope's chain loop and
// SatisfyConstraints both call it, so both give the same numbers.
inline void RelaxLink(Vector& pos, float invWeight, Vector& otherPos, float otherInvWeight, bool otherPinned,
                      float restLength, int type) {
    float dx = otherPos.X - pos.X;
    float dy = otherPos.Y - pos.Y;
    if (dx == 0.0f && dy == 0.0f) {
        if (restLength == 0.0f) return;
        // Coincident points with a rest length: push apart along the diagonal.
        dx = 1.0f;
        dy = 1.0f;
    }
    const float len = std::sqrt(dx * dx + dy * dy);
    switch (type) {
        case ConstraintType::Exact:
            break;
        case ConstraintType::AtMost:
            if (!(len > restLength)) return;
            break;
        case ConstraintType::AtLeast:
            if (!(len < restLength)) return;
            break;
        default:
            return;
    }
    const float invSum = invWeight + otherInvWeight;
    // Two points that links cannot move (no usable weight): nothing to share out.
    if (invSum == 0.0f) return;
    const float k = (len - restLength) / (invSum * (len > 1.0f ? len : 1.0f));
    const float pShare = invWeight * k;
    pos.X += dx * pShare;
    pos.Y += dy * pShare;
    if (!otherPinned) {
        const float qShare = otherInvWeight * k;
        otherPos.X -= dx * qShare;
        otherPos.Y -= dy * qShare;
    }
}

class ConstrainedPoint : public MaterialPoint {
public:
    using FrameworkTypes::Dispose;

    // The level's gravity in level units per second squared, applied per unit of weight; (0, 0)
    // until the gravity switch writes it, and then each point falls by its own gravity instead.
    static inline Vector globalGravity{0.0f, 0.0f};
    // True exactly when the level's gravity is (0, 0): nothing falls.
    static inline bool globalGravityIsZero = false;

    ConstrainedPoint();

    // The base reset, then an undefined previous position and no links; the pin stays.
    void ResetAll() override;

    void AddConstraintwithRestLengthofType(ConstrainedPoint* other, float restLength, int type);
    // Removes the first link to `other`, if any.
    void RemoveConstraint(const ConstrainedPoint* other);
    // Re-points the first link to `from` at `to` with a new rest length; its type stays.
    void ChangeConstraintFromTowithRestLength(const ConstrainedPoint* from, ConstrainedPoint* to,
                                              float restLength);
    // Sets the rest length of the first link to `other`, if any.
    void ChangeRestLengthToFor(float restLength, const ConstrainedPoint* other);
    bool HasConstraintTo(const ConstrainedPoint* other) const;
    // The first link's rest length, or -1 without a link to `other`.
    float RestLengthFor(const ConstrainedPoint* other) const;

    // One Verlet step of dt seconds (time factor dt² on the desktop model, dt × 0.016 on mobile).
    void Update(float dt);
    // The rope's Verlet step: time factor dt × 0.016 × coeff in both models.
    void Qcpupdate(float dt, float coeff);
    // One Gauss-Seidel relaxation pass over this point's links. A pinned point only snaps to its pin.
    void SatisfyConstraints();

    bool IsPinned() const { return pin.X != -1.0f; }

    // Position before the last step; VectUndefined until the first step, which then starts at rest.
    Vector prevPos = VectUndefined;
    // Pinned position; x = -1 means not pinned.
    Vector pin{-1.0f, -1.0f};
    std::vector<Constraint> constraints;

protected:
    void Dispose(bool disposing) override;

private:
    void Step(float dt, float timeFactor);
};

// An ordered chain of points relaxed together; the rope derives from it and is the only one drawn or
// updated.
class ConstraintSystem : public FrameworkTypes {
public:
    using FrameworkTypes::Dispose;

    virtual void Update(float dt) { (void)dt; }

    std::vector<std::shared_ptr<ConstrainedPoint>> parts;
    int relaxationTimes = 0;  // relaxation passes over all parts per update
    int cutIndex = -1;        // the rope's cut link, -1 while uncut

protected:
    void Dispose(bool disposing) override;
};

}  // namespace corvx
