// The hand's chain of segments, its claw point, turns, catches, releases and claps.
#include "mechanisms/hands/MechanicalHand.h"

#include <cmath>

#include "core/MathHelper.h"
#include "graphics/Texture2D.h"
#include "physics/ConstrainedPoint.h"
#include "physics/Mover.h"
#include "visual/Image.h"

namespace corvx {

namespace {

// Turns a chain of relative segment rotations into a world position for the claw and keeps the
// hand's small state machine. Update advances the segments first, then derives the claw from them
// and pins the claw point there, so a candy tied to that point follows the arm. Catch, release and
// settle move the state from Idle to Holding to Releasing and back to Idle. The tie to a candy is
// not made or undone here; these methods only change the hand's own fields.
constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;
constexpr float kClawPointWeight = 0.0001f;

Vector Rotated(Vector v, float degrees) {
    const float a = degrees * kRadiansPerDegree;
    return {v.X * std::cos(a) - v.Y * std::sin(a), v.X * std::sin(a) + v.Y * std::cos(a)};
}

// The offset runs from the centre of quad 2 to the centre of quad 8. When it is longer than 80,
// the end point is taken from fixed fractions of the uncut picture size instead, if that size is
// known. Without both quads the offset is zero and the claw sits on the last tip.
Vector ClawOffsetOf(const std::shared_ptr<Texture2D>& texture) {
    if (!texture || !texture->HasQuad(2) || !texture->HasQuad(8)) return {};
    const Vector cap = Image::GetQuadCenter(*texture, 2);
    const Vector reference = Image::GetQuadCenter(*texture, 8);
    const Vector offset{reference.X - cap.X, reference.Y - cap.Y};
    if (std::hypot(offset.X, offset.Y) <= 80.0f) return offset;
    const Vector size = texture->preCutSize;
    if (!(size.X > 0 && size.Y > 0)) return offset;
    return {0.53125f * size.X - cap.X, 0.5104167f * size.Y - cap.Y};
}

}  // namespace

void MechanicalHandSegment::Rotate() {
    // Stands before the turning check so that a tap during a late part of a turn is remembered
    // although the call then returns.
    if (acceptsQueuedTap) tapQueued = true;
    if (!rotatable || turning) return;
    tapQueued = false;
    acceptsQueuedTap = false;
    turnTimer = 0;
    turning = true;
    turnElapsed = 0;
    // Both ends are cut to whole degrees, so fractions do not pile up over turns: from 44.7 the
    // turn runs from 44 to 134.
    turnFrom = std::trunc(rotation);
    turnTo = std::trunc(rotation + 90.0f);
}

void MechanicalHandSegment::Update(float delta) {
    previousRotation = rotation;
    if (turning) {
        turnElapsed += delta;
        if (turnElapsed >= TurnSeconds) {
            // The end angle is assigned outright, so a long step cannot overshoot. With steps of
            // 0.1 s from 0 degrees the rotation goes 36, 72, then exactly 90.
            rotation = turnTo;
            turning = false;
            // The turning flag must already be cleared here, or Rotate would return without
            // starting the queued turn.
            if (tapQueued) Rotate();
        } else {
            rotation = turnFrom + (turnTo - turnFrom) * (turnElapsed / TurnSeconds);
        }
    }
    turnTimer += delta;
    if (turnTimer > QueueAfterSeconds) acceptsQueuedTap = true;
}

MechanicalHand::MechanicalHand(Vector at, const std::shared_ptr<Texture2D>& texture)
    : position(at), clawPoint(std::make_shared<ConstrainedPoint>()), clawOffset(ClawOffsetOf(texture)) {
    clawPoint->disableGravity = true;
    clawPoint->SetWeight(kClawPointWeight);
    clawPoint->pos = clawPoint->prevPos = at;
}

void MechanicalHand::AddSegmentWithLengthAngleRotatable(bool rotatable, float length, float angle) {
    MechanicalHandSegment segment;
    segment.length = length;
    segment.rotatable = rotatable;
    // Subtracts what the earlier segments add up to: absolute angles 30, 90 and 45 are stored as
    // 30, 60 and -45.
    segment.rotation = angle - RotationUpTo(static_cast<int>(segments.size()));
    segment.previousRotation = segment.rotation;
    segments.push_back(segment);
}

float MechanicalHand::RotationUpTo(int count) const {
    float total = 0;
    for (int i = 0; i < count && i < static_cast<int>(segments.size()); ++i) total += segments[i].rotation;
    return total;
}

// Each segment adds its own rotation to the running angle before its tip is placed. With lengths
// of 100 and rotations 90 and -90 from (0, 0), the joints are (0, 100) and (100, 100).
Vector MechanicalHand::JointAtIndexPosition(int index) const {
    Vector at = position;
    float total = 0;
    for (int i = 0; i < index && i < static_cast<int>(segments.size()); ++i) {
        total += segments[i].rotation;
        const Vector tip = Rotated({segments[i].length, 0}, total);
        at = {at.X + tip.X, at.Y + tip.Y};
    }
    return at;
}

Vector MechanicalHand::ClawPosition() const {
    const int count = static_cast<int>(segments.size());
    const Vector tip = JointAtIndexPosition(count);
    const Vector offset = Rotated(clawOffset, RotationUpTo(count));
    return {tip.X + offset.X, tip.Y + offset.Y};
}

void MechanicalHand::Update(float delta) {
    for (auto& segment : segments) segment.Update(delta);
    const Vector claw = ClawPosition();
    // Both positions are set together so the jump to the new claw place is not left behind as
    // movement of the point.
    clawPoint->pos = clawPoint->prevPos = claw;
    clawPoint->v = {};
    Mover::MoveVariableToTarget(clapCooldown, 0, 1, delta);
    Mover::MoveVariableToTarget(bouncerCooldown, 0, 1, delta);
    for (CatchBounce* bounce : {&openBounce, &closedBounce, &fingersBounce, &candyBounce})
        bounce->Advance(delta);
}

void MechanicalHand::GrabCandy() {
    state = Holding;
    passedTo = nullptr;
    turnsCandy = false;
    quietRelease = false;
    bouncerCooldown = BouncerCooldown;
}

void MechanicalHand::BeginRelease(bool quiet) {
    state = Releasing;
    passedTo = nullptr;
    turnsCandy = false;
    quietRelease = quiet;
}

int MechanicalHand::TrySettleToIdle(float distance) {
    if (state != Releasing || !(distance > SettleDistance)) return 0;
    // Copied before the reset below, because the result depends on it.
    const bool wasQuiet = quietRelease;
    state = Idle;
    passedTo = nullptr;
    quietRelease = false;
    return wasQuiet ? 1 : 2;
}

bool MechanicalHand::TryClapWith(MechanicalHand* other) {
    if (!other || state != Idle || other->state != Idle) return false;
    if (!(MathHelper::VectDistance(clawPoint->pos, other->clawPoint->pos) < ClapDistance)) return false;
    // Worked out before the cooldowns are refreshed, since afterwards both would be running and no
    // clap could count. The refresh happens even for a clap that does not count, so hands staying
    // close together do not clap again every step.
    const bool counts =
        !(clapCooldown > 0 && other->clapCooldown > 0) && (turnedByPlayer || other->turnedByPlayer);
    clapCooldown = other->clapCooldown = ClapCooldown;
    return counts;
}

}  // namespace corvx
