// Contacts between candy bodies.
#include "game/CandyCollision.h"

#include <algorithm>

#include "core/MathHelper.h"
#include "game/CandyContext.h"
#include "physics/ConstrainedPoint.h"

namespace corvx {

namespace {

// Overlap × summed speed from which two candies bounce instead of only separating.
constexpr float kBounceThreshold = 2000.0f;
// Steps per second the bounce's new velocity is written back for, whatever the step length.
constexpr float kBounceRate = 60.0f;

}  // namespace

// Missing capabilities refuse the contact here, whereas the context's own queries fall back to the
// candy preset. A split candy is refused as well, since its presence is not Present.
bool CandyCollision::ShouldParticipate(const CandyContext* context) {
    return context != nullptr && context->Lifecycle.Presence() == CandyPresence::Present &&
           !context->Lifecycle.Attachments.InLantern && context->Capabilities &&
           context->Capabilities->CanCollideWithCandyBodies;
}

float CandyCollision::PairDistance(const CandyContext& a, const CandyContext& b) {
    // One distance is enough to replace the radii: a body with 60 against a candy with none gives
    // 60, and the candy's own radius is not added.
    if (a.pairDistance || b.pairDistance)
        return std::max(a.pairDistance.value_or(0.0f), b.pairDistance.value_or(0.0f));
    return a.CollisionRadius() + b.CollisionRadius();
}

Vector CandyCollision::HtmlNudgeImpulse(const ConstrainedPoint& p1, const ConstrainedPoint& p2) {
    const Vector d1{p1.prevPos.X - p1.pos.X, p1.prevPos.Y - p1.pos.Y};
    const Vector d2{p2.prevPos.X - p2.pos.X, p2.prevPos.Y - p2.pos.Y};
    // Each d points against the point's last move, and equal moves cancel to zero. If the first
    // point moved 2 to the right and the second stood still, X is -2 × 62.5 = -125.
    return {d1.X * 62.5f - d2.X * 62.5f, d1.Y * 75.0f - d2.Y * 75.0f};
}

void CandyCollision::HandleCandyIntersection(ConstrainedPoint& p1, ConstrainedPoint& p2, float minDist) {
    const Vector d{p1.pos.X - p2.pos.X, p1.pos.Y - p2.pos.Y};
    // Squared lengths decide without a root, and points exactly minDist apart do not count as
    // touching. Past this line minDist cannot be zero, which the division by it below relies on.
    if (d.X * d.X + d.Y * d.Y >= minDist * minDist) return;
    const float dist = MathHelper::VectLength(d);
    const float overlap = minDist - dist;
    const float half = overlap * 0.5f;
    // Coincident points give no direction to push in, so u stays zero instead of dividing by zero.
    const Vector u = dist != 0.0f ? Vector{d.X / dist, d.Y / dist} : Vector{0.0f, 0.0f};
    const float speed = MathHelper::VectLength(p1.v) + MathHelper::VectLength(p2.v);
    // The speed test comes first to keep the division away from zero. An overlap of 10 bounces at
    // a summed speed of 200, since 2000 / 200 = 10, but only separates at 199.
    const bool bounce = speed > 0.0f && !(overlap < kBounceThreshold / speed);
    if (bounce) {
        // Points from the first body to the second with length dist / minDist, so it is shorter
        // than a unit vector.
        const Vector n{-d.X / minDist, -d.Y / minDist};
        const float a1 = p1.v.X * n.X + p1.v.Y * n.Y;
        const float b1 = p1.v.Y * n.X - p1.v.X * n.Y;
        const float a2 = p2.v.X * n.X + p2.v.Y * n.Y;
        const float b2 = p2.v.Y * n.X - p2.v.X * n.Y;
        // The a parts lie along n and are swapped; the b parts lie across it and stay with their
        // own point. Near the contact distance, head-on velocities of (100, 0) and (-100, 0)
        // simply change places.
        p1.v = {a2 * n.X - b1 * n.Y, b1 * n.X + a2 * n.Y};
        p2.v = {a1 * n.X - b2 * n.Y, b2 * n.X + a1 * n.Y};
    }
    p1.pos.X += u.X * half;
    p1.pos.Y += u.Y * half;
    p2.pos.X -= u.X * half;
    p2.pos.Y -= u.Y * half;
    if (!bounce) return;
    // Done after the push, so that pos - prevPos holds just the new velocity's step and not the
    // separation: a speed of 120 leaves 2 units. Without a bounce prevPos is untouched, and the
    // push stays in that difference.
    for (ConstrainedPoint* p : {&p1, &p2}) {
        p->posDelta = {p->v.X / kBounceRate, p->v.Y / kBounceRate};
        p->prevPos = {p->pos.X - p->v.X / kBounceRate, p->pos.Y - p->v.Y / kBounceRate};
    }
}

}  // namespace corvx
