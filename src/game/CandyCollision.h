// Candy against candy: who takes part, at what distance two bodies touch, the desktop nudge between two
// plain candies and the push apart (or bounce) of two overlapping points. Allocates nothing.
#pragma once

#include "core/ValueTypes.h"

namespace corvx {

class CandyContext;
class ConstrainedPoint;

class CandyCollision {
public:
    // A present context, not in a lantern, that collides with candy bodies.
    static bool ShouldParticipate(const CandyContext* context);
    // The larger pair distance when either has one, else the sum of the collision radii.
    static float PairDistance(const CandyContext& a, const CandyContext& b);
    // ((D1 - D2).x × 62.5, (D1 - D2).y × 75) with Dk = prevPos - pos of point k.
    static Vector HtmlNudgeImpulse(const ConstrainedPoint& p1, const ConstrainedPoint& p2);
    // Two points closer than `minDist`: pushed apart by half the overlap each; when they meet fast
    // (overlap × summed speed of 2000 or more) they first exchange the normal parts of their velocities.
    static void HandleCandyIntersection(ConstrainedPoint& p1, ConstrainedPoint& p2, float minDist);
};

}  // namespace corvx
