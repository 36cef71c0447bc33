// The bouncer: its picture, its edges, its hit test and the bounce.
#include "mechanisms/bouncers/Bouncer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/MathHelper.h"
#include "graphics/Texture2D.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/ConstrainedPoint.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

constexpr float kPi = 3.1415927f;

// Half the thickness of the bar between its two edges.
float HalfThickness() {
    return ActivePhysicsConstants::UseMobilePhysicsModel() ? 15.0f : 5.0f;
}

// With the factor of 40 in BounceSpeed, this floor decides for any step shorter than 21 units
// under the desktop model (840 / 40) and 22.5 under the mobile one (900 / 40).
float MinimumBounceSpeed() {
    return ActivePhysicsConstants::UseMobilePhysicsModel() ? 900.0f : 840.0f;
}

}  // namespace

bool Bouncer::InitWithPosXYWidthAndAngle(int size, float posX, float posY, float angleDegrees,
                                         const std::shared_ptr<Texture2D>& bouncerTexture) {
    // Checked before anything is set, so a refused size leaves the bouncer untouched.
    if (size != 1 && size != 2) return false;
    const int rest = size == 2 ? WideRestQuad : NormalRestQuad;
    const bool pictured = bouncerTexture && bouncerTexture->quadsCount >= QuadsNeeded;
    if (pictured) {
        InitWithTexture(bouncerTexture);
        SetDrawQuad(rest);
    } else {
        anchor = Anchor::Center;
    }
    isWide = size == 2;
    rotation = angleDegrees;
    x = posX;
    y = posY;
    UpdateRotation();
    if (!pictured) return true;
    // The five frames from the rest frame on, then back to rest one frame later.
    std::vector<int> frames;
    // For the wide bar (rest 5) the list is 6, 7, 8, 9, 5. Together with the starting frame 5 that
    // makes the BounceFrames + 1 = 6 frames passed below.
    for (int i = 1; i < BounceFrames; ++i) frames.push_back(rest + i);
    frames.push_back(rest);
    AddAnimationWithIDDelayLoopCountFirstLastArgumentList(
        BounceTimeline, BounceFrameDelay, Timeline::PLAY_ONCE, BounceFrames + 1, rest, rest, frames);
    return true;
}

// The edges and angleRadians are stored results, so this must run after each change of x, y or
// rotation, or the bar is drawn in one place and hit in another. At rotation 0 under the desktop
// model the edges lie at y - 5 and y + 5.
void Bouncer::UpdateRotation() {
    const float h = ActivePhysicsConstants::BouncerCollisionWidth(isWide) / 2;
    const float t = HalfThickness();
    angleRadians = rotation * kPi / 180.0f;
    auto turned = [&](float px, float py) {
        return MathHelper::VectRotateAround({px, py}, angleRadians, x, y);
    };
    upperEdge = {turned(x - h, y - t), turned(x + h, y - t)};
    lowerEdge = {turned(x - h, y + t), turned(x + h, y + t)};
}

void Bouncer::Update(float delta) {
    GameObject::Update(delta);
    // Without a mover the stored edges stay valid here, and a move by a belt recomputes them in
    // SetBindPoint.
    if (mover) UpdateRotation();
}

bool Bouncer::IsHitBy(Vector position, Vector previous) const {
    return BarrierCollision::Hits(!ActivePhysicsConstants::UseMobilePhysicsModel(), upperEdge, lowerEdge,
                                  position, previous, ActivePhysicsConstants::BouncerCollisionRadius());
}

void Bouncer::PlayBounce() {
    // A bar built without a picture has no bounce timeline, yet still bounces.
    if (timelines.contains(BounceTimeline)) PlayTimeline(BounceTimeline);
}

float Bouncer::BounceSpeed(float distance) {
    return std::max(40.0f * distance, MinimumBounceSpeed());
}

// Turning the points by -a about the bar's centre lays the bar flat, so Y alone measures motion
// across it. Take a flat bar at y 100 and a point going from (50, 80) to (60, 104): it moved 26,
// came from above, and leaves upward at 1040, while the previous position becomes (50, 104) and
// keeps the 10 units along the bar.
void Bouncer::HandleBouncePtDelta(Bouncer& bouncer, ConstrainedPoint& point, float delta) {
    const float a = bouncer.angleRadians;
    const float bx = bouncer.x;
    const float by = bouncer.y;
    Vector p = point.pos;
    // A point that has not stepped yet has not moved: it bounces off the side it stands on.
    Vector q = point.prevPos.X == MathHelper::VectUndefined.X ? p : point.prevPos;
    // Measured before the positions are rewritten below. A point that has not stepped gives 0 and
    // so leaves at the minimum speed.
    const float moved = MathHelper::VectDistance(q, p);
    const Vector cameFrom = MathHelper::VectRotateAround(q, -a, bx, by);
    // The side comes from the previous position, because the current one may already be past the
    // bar. A point exactly on the centre line counts as the positive side.
    const float side = cameFrom.Y >= by ? 1.0f : -1.0f;
    const Vector impulse = MathHelper::VectMult(MathHelper::VectRotate({0, 1}, a), BounceSpeed(moved) * side);
    // The motion across the bar is cancelled, the motion along it kept.
    p = MathHelper::VectRotateAround(p, -a, bx, by);
    q = MathHelper::VectRotateAround(q, -a, bx, by);
    q.Y = p.Y;
    point.pos = MathHelper::VectRotateAround(p, a, bx, by);
    point.prevPos = MathHelper::VectRotateAround(q, a, bx, by);
    // Comes after both positions are stored, since those assignments would overwrite a change made
    // to them earlier.
    point.ApplyImpulseDelta(impulse, delta);
    bouncer.PlayBounce();
}

void Bouncer::SetBindPoint(Vector point) {
    const float dx = point.X - x;
    const float dy = point.Y - y;
    // x and y stay as they were on an ignored move, so a slow drift is measured from the last
    // accepted position and is taken once it adds up to 0.001 units.
    if (dx * dx + dy * dy < 1e-6f) return;
    x = point.X;
    y = point.Y;
    UpdateRotation();
}

void Bouncer::PlayTimeline(int id) {
    // PlayBounce comes through here too, so a look can hold back the bounce picture without
    // affecting the bounce itself.
    if (look && !look->MayPlayTimeline(*this, id)) return;
    GameObject::PlayTimeline(id);
}

void Bouncer::Draw() {
    if (look) look->DrawBehind(*this);
    Image::Draw();
}

void Bouncer::Dispose(bool disposing) {
    if (disposing) look.reset();
    GameObject::Dispose(disposing);
}

}  // namespace corvx
