// The rocket itself: its catch box, turning by the player, the flame and the spent shrink.
#include "mechanisms/rockets/Rocket.h"

#include <algorithm>
#include <cmath>

#include "core/MathHelper.h"
#include "graphics/Renderer.h"
#include "graphics/Texture2D.h"
#include "mechanisms/rockets/RocketSparks.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/ConstrainedPoint.h"
#include "physics/Mover.h"
#include "visual/AnimationsPool.h"
#include "visual/Image.h"

namespace corvx {

namespace {

// Holds one rocket's own behaviour: the turned catch box and its overlap test, turning by touch,
// the timed shrink, and the flame and trail at the tail. The rotation in degrees is the master
// value; UpdateRotation derives the radians and the box ends from it, and the corners, the tail
// and the trail read those radians, so it has to follow a change of position or rotation. A drag
// writes the rotation directly, while a release only stores a start and a target that Step then
// moves between. Step leaves the radians as they were, and the mechanism refreshes them right
// after it.
constexpr float kPi = 3.1415927f;
constexpr float kDegreesPerRadian = 180.0f / kPi;

Vector Turned(Vector v, float radians) {
    return MathHelper::VectRotate(v, radians);
}

// Projections of the corners on an axis: [min, max].
std::pair<float, float> Span(const std::array<Vector, 4>& corners, Vector axis) {
    // Both ends start from a real projection; a start of 0 would stretch the range when the
    // corners all project to one side of the origin.
    float low = corners[0].X * axis.X + corners[0].Y * axis.Y;
    float high = low;
    for (const Vector& c : corners) {
        const float d = c.X * axis.X + c.Y * axis.Y;
        low = std::min(low, d);
        high = std::max(high, d);
    }
    return {low, high};
}

}  // namespace

Rocket::Rocket() {
    point = std::make_shared<ConstrainedPoint>();
    point->disableGravity = true;
    point->SetWeight(ActivePhysicsConstants::RocketPointWeight());
}

void Rocket::Setup(const std::shared_ptr<Texture2D>& texture, Vector position, float angleDegrees) {
    // BodyQuad is 10, so an atlas with fewer than 11 quads is refused. The atlas then stays null
    // and the drawing and trail methods return early, while the catch box, built from constants,
    // still works.
    if (texture && texture->quadsCount >= QuadsNeeded) {
        atlas = texture;
        InitWithTexture(texture);
        SetDrawQuad(BodyQuad);
    }
    anchor = Anchor::Center;
    scaleX = scaleY = ActivePhysicsConstants::RocketBodyScale();
    x = position.X;
    y = position.Y;
    // The nose is on the -x side of the unturned picture. An angle of 0 gives a rotation of -180,
    // which swings the nose round to +x.
    rotation = angleDegrees - 180.0f;
    rotationAtBind = rotation;
    // Both positions are set, since a difference between them would be read as movement by
    // SyncExhaustToRocket.
    point->pos = point->prevPos = position;
    UpdateRotation();
}

// The box centre's offset turns with the rocket, so the box stays fixed to the body. At 90 degrees
// the radians are about 1.571 and the half-width vector lies along the y axis.
void Rocket::UpdateRotation() {
    rotationRadians = rotation * kPi / 180.0f;
    const Vector centre =
        MathHelper::VectAdd({x, y}, Turned({ActivePhysicsConstants::RocketCatchBoxCenterOffsetX(),
                                            ActivePhysicsConstants::RocketCatchBoxCenterOffsetY()},
                                           rotationRadians));
    const Vector half = Turned({ActivePhysicsConstants::RocketCatchBoxWidth() / 2, 0}, rotationRadians);
    collisionEnds = {MathHelper::VectSub(centre, half), MathHelper::VectAdd(centre, half)};
}

// Turns by rotationRadians, not by rotation, so the corners are only as fresh as the last
// UpdateRotation.
std::array<Vector, 4> Rocket::CatchBoxCorners() const {
    const float hw = ActivePhysicsConstants::RocketCatchBoxWidth() / 2;
    const float hh = ActivePhysicsConstants::RocketCatchBoxHeight() / 2;
    const Vector centre =
        MathHelper::VectAdd({x, y}, Turned({ActivePhysicsConstants::RocketCatchBoxCenterOffsetX(),
                                            ActivePhysicsConstants::RocketCatchBoxCenterOffsetY()},
                                           rotationRadians));
    std::array<Vector, 4> corners{};
    const std::array<Vector, 4> local{Vector{-hw, -hh}, Vector{hw, -hh}, Vector{hw, hh}, Vector{-hw, hh}};
    for (size_t i = 0; i < 4; ++i)
        corners[i] = MathHelper::VectAdd(centre, Turned(local[i], rotationRadians));
    return corners;
}

bool Rocket::CatchBoxTouches(const Rectangle& box) const {
    // Written as a negated "greater than" so that a NaN size is refused along with an empty or
    // negative one.
    if (!(box.w > 0) || !(box.h > 0)) return false;
    const std::array<Vector, 4> mine = CatchBoxCorners();
    const std::array<Vector, 4> theirs{Vector{box.x, box.y}, Vector{box.x + box.w, box.y},
                                       Vector{box.x + box.w, box.y + box.h}, Vector{box.x, box.y + box.h}};
    // Separating axes: the box's two and the rocket's two.
    const std::array<Vector, 4> axes{Vector{1, 0}, Vector{0, 1}, Turned({1, 0}, rotationRadians),
                                     Turned({0, 1}, rotationRadians)};
    // Two convex shapes are apart exactly when their ranges on one of these axes are. The strict
    // comparison counts bare contact as touching: [0, 10] and [10, 20] overlap, [0, 10] and [11,
    // 20] do not.
    for (const Vector& axis : axes) {
        const auto a = Span(mine, axis);
        const auto b = Span(theirs, axis);
        if (a.second < b.first || b.second < a.first) return false;
    }
    return true;
}

void Rocket::Step(float delta, bool frozen) {
    if (frozen) {
        // A spent rocket finishes shrinking; a waiting one on a path keeps travelling.
        if (state == Exhausted) shrinkTime += delta;
        if (mover && state == Waiting) AdvanceMover(delta);
        if (mover) point->pos = point->prevPos = mover->pos;
        return;
    }
    if (turning) {
        // The time is capped so that the last step lands on the target exactly. A turn from 90 to
        // 135 is at 112.5 after 0.05 s.
        turnTime = std::min(turnTime + delta, TurnSeconds);
        rotation = turnFrom + (turnTo - turnFrom) * (turnTime / TurnSeconds);
        if (turnTime >= TurnSeconds) turning = false;
    }
    if (state == Exhausted) {
        shrinkTime = std::min(shrinkTime + delta, ShrinkSeconds);
        // The shrink runs from 0.7 down to 0, passing 0.35 after 0.1 s. Without the cap above, the
        // scale would go negative and mirror the picture.
        const float scale = 0.7f * (1.0f - shrinkTime / ShrinkSeconds);
        scaleX = scaleY = scale;
    }
    if (mover) {
        AdvanceMover(delta);
        x = mover->pos.X;
        y = mover->pos.Y;
    }
    point->Update(delta);
    // The mover has the last word: wherever the point's update took it, it is put back on the
    // path.
    if (mover) point->pos = mover->pos;
    flameTime += delta;
    SyncExhaustToRocket();
}

// One touch at a time may turn the rocket. The press is stored twice: the start point decides when
// a drag begins, the last point measures each step of the turn.
bool Rocket::TryTakeTouch(Vector at, int32_t index) {
    if (state != Waiting || !rotatable || draggingTouch != -1) return false;
    if (!(MathHelper::VectDistance(at, {x, y}) < TouchReach)) return false;
    lastTouchPoint = touchStartPoint = at;
    draggingTouch = index;
    return true;
}

void Rocket::HandleRotate(Vector at) {
    // Moves within 10 units of the press are ignored, so a slightly shaky tap stays a tap. Once
    // the drag has begun, even small moves turn the rocket.
    if (!rotating && !(MathHelper::VectDistance(at, touchStartPoint) > DragThreshold)) return;
    const float now = MathHelper::VectAngle(MathHelper::VectSub(at, {x, y})) * kDegreesPerRadian;
    const float before =
        MathHelper::VectAngle(MathHelper::VectSub(lastTouchPoint, {x, y})) * kDegreesPerRadian;
    // A timed turn still running is dropped, or Step would overwrite the dragged rotation.
    turning = false;
    // The wrap handles the seam in the angle: going from 170 to -170 gives -340, which becomes 20.
    // A backward step of -5 is added as 355, so the rotation can pass 360 until HandleRotateFinal
    // wraps it.
    rotation += MathHelper::AngleTo0_360(now - before);
    lastTouchPoint = at;
    rotating = true;
    UpdateRotation();
}

// The rotating flag is set only by a move beyond DragThreshold, so it tells a drag from a tap and
// is cleared after the choice. The -1 lets TryTakeTouch accept the next press.
void Rocket::ReleaseTouch() {
    if (rotating)
        HandleRotateFinal();
    else
        TurnByTap();
    rotating = false;
    draggingTouch = -1;
}

float Rocket::SnapToEighth(float degrees) {
    // 100 becomes 90; of the halves, 22.5 goes to 0 and 67.5 to 90.
    return std::nearbyint(degrees / 45.0f) * 45.0f;  // the default rounding mode: halves to even
}

void Rocket::HandleRotateFinal() {
    rotation = MathHelper::AngleTo0_360(rotation);
    const float target = SnapToEighth(rotation);
    // The snap target comes from the full rotation and only the start of the turn is cut: 100.7
    // turns from 100 to 90 in one of the two models.
    turnFrom = ActivePhysicsConstants::UseOrlenwyRocketPhysics() ? rotation : std::trunc(rotation);
    turnTo = target;
    turnTime = 0;
    turning = true;
    rotation = turnFrom;
}

void Rocket::TurnByTap() {
    // A turn still running is completed at once, then the next 45 degrees begin.
    if (turning) rotation = turnTo;
    turnFrom = rotation;
    turnTo = rotation + TapTurnDegrees;
    turnTime = 0;
    turning = true;
    rotationAtBind += TapTurnDegrees;
}

void Rocket::StartTrail(AnimationsPool* pool) {
    // Without a trail both pointers stay null, which the other methods test for.
    if (!atlas || !pool) return;
    auto picture = std::make_shared<Image>();
    picture->InitWithTexture(atlas);
    picture->restoreCutTransparency = true;
    // The finish callback holds the pool weakly, so a particle system does not keep alive the pool
    // it was added to. If the pool is gone, the callback does nothing.
    std::weak_ptr<BaseElement> owner = pool->SharedAs<BaseElement>();
    const auto start = [&](std::shared_ptr<RocketSparks> system, int count) {
        system->InitWithTotalParticlesAngleandImageGrid(count, picture, rotation);
        system->x = x;
        system->y = y;
        system->active = true;
        system->visible = !exhaustHidden;
        system->particlesFinished = [owner](Particles& finished) {
            if (const auto p = std::dynamic_pointer_cast<AnimationsPool>(owner.lock()))
                p->ParticlesFinished(&finished);
        };
        pool->AddChild(system);
        return system;
    };
    sparks = start(std::make_shared<RocketSparks>(), RocketSparks::SparkCount);
    clouds = start(std::make_shared<RocketClouds>(), RocketClouds::CloudCount);
}

void Rocket::StartAnimation() {
    flameTime = 0;
}

void Rocket::StopAnimation() {
    state = Exhausted;
    shrinkTime = 0;
    // It no longer pulls on the candy it carried.
    point->constraints.clear();
    // Emission stops and the rocket lets go of both systems, so SyncExhaustToRocket no longer
    // steers them.
    for (auto* trail : {&sparks, &clouds}) {
        if (*trail) (*trail)->StopEmitting();
        trail->reset();
    }
}

// DrawLayer calls this on each draw with the frozen state. Hiding drops the live particles but
// keeps the systems, and showing moves them to the tail again.
void Rocket::SetExhaustHidden(bool hidden) {
    exhaustHidden = hidden;
    for (const auto& trail : {sparks, clouds}) {
        if (!trail) continue;
        if (hidden) trail->particleCount = 0;
        trail->visible = !hidden;
    }
    if (!hidden) SyncExhaustToRocket();
}

// The tail lies on the +x side, opposite the nose. A body quad 100 wide at scale 0.7 gives an
// offset of 35, and the offset shrinks with the picture.
Vector Rocket::ExhaustPoint() const {
    float offset = 75.0f;
    if (!ActivePhysicsConstants::UseOrlenwyRocketPhysics())
        offset = atlas ? atlas->QuadRectAt(BodyQuad).w / 2 * std::fabs(scaleX) : 0.0f;
    return {x + std::cos(rotationRadians) * offset, y + std::sin(rotationRadians) * offset};
}

void Rocket::SyncExhaustToRocket() {
    // An undefined previous position means the point has not moved yet and counts as no movement.
    // The result is a distance per step, not per second.
    const Vector moved = point->prevPos.X == MathHelper::VectUndefined.X
                             ? Vector{}
                             : MathHelper::VectSub(point->pos, point->prevPos);
    const float speed =
        std::max(MathHelper::VectLength(moved), ActivePhysicsConstants::RocketExhaustSpeedFloor());
    // Only the flame's factor is capped at 4; the trail below gets the full speed.
    exhaustPower = std::min(speed, 4.0f);
    const Vector tail = ExhaustPoint();
    for (const auto& trail : {sparks, clouds}) {
        if (!trail) continue;
        trail->x = tail.X;
        trail->y = tail.Y;
        trail->angle = rotation;
        trail->startRotation = rotationRadians - kPi;
        trail->speed = trail->SpeedFactor() * speed;
    }
}

void Rocket::Draw() {
    if (!atlas) return;
    PreDraw();
    if (state == Flying && !exhaustHidden) {
        // The flame sits at the tail (the +x side of the unturned picture), flickering through its frames;
        // the faster the rocket, the longer and wider it burns (from its own size at a crawl to 1.6 times
        // that at full speed).
        const int frame = FirstExhaustQuad + static_cast<int>(flameTime / 0.1f) % ExhaustFrames;
        const Rectangle flame = atlas->QuadRectAt(frame);
        const float floor = ActivePhysicsConstants::RocketExhaustSpeedFloor();
        // Needs a floor below 4. At a power of 4 the growth is 1.6, which makes the width 1.6 and
        // the height 1.3 times the quad's.
        const float grow = 1.0f + 0.6f * std::clamp((exhaustPower - floor) / (4.0f - floor), 0.0f, 1.0f);
        const float left = drawX + static_cast<float>(width) - 12.0f;
        const float middle = drawY + static_cast<float>(height) / 2;
        const Rectangle source = atlas->QuadRectAt(frame);
        const float sL = source.x * atlas->invWidth, sR = (source.x + source.w) * atlas->invWidth;
        const float tT = source.y * atlas->invHeight, tB = (source.y + source.h) * atlas->invHeight;
        const float w = flame.w * grow, h = flame.h * (0.5f + 0.5f * grow);
        constexpr Vector3 normal{0, 0, 1};
        // The strip order is top left, top right, bottom left, bottom right; another order would
        // fold the two triangles.
        const std::array<VertexPositionNormalTexture, 4> quad{
            VertexPositionNormalTexture{{left, middle - h / 2, 0}, normal, {sL, tT}},
            VertexPositionNormalTexture{{left + w, middle - h / 2, 0}, normal, {sR, tT}},
            VertexPositionNormalTexture{{left, middle + h / 2, 0}, normal, {sL, tB}},
            VertexPositionNormalTexture{{left + w, middle + h / 2, 0}, normal, {sR, tB}}};
        Renderer::BindTexture(atlas);
        Renderer::DrawTriangleStrip(quad, 4);
    }
    // Drawn after the flame, so the body covers the 12 units where they overlap.
    DrawQuad(BodyQuad);
    PostDraw();
}

void Rocket::DrawMarker() {
    if (!atlas || !rotatable || state != Waiting) return;
    const Rectangle marker = atlas->QuadRectAt(MarkerQuad);
    atlas->DrawQuadAtPoint(MarkerQuad, x - marker.w / 2, y - marker.h / 2);
}

}  // namespace corvx
