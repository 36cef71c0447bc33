// The bamboo tube: its pictures and holes, its turning by tap and drag, the catch test and the throw.
#include "mechanisms/bamboo/BambooTube.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/MathHelper.h"
#include "graphics/Texture2D.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/ConstrainedPoint.h"
#include "visual/AnimationsPool.h"
#include "visual/Image.h"

namespace corvx {

namespace {

// Multiplying by this turns radians into degrees, dividing turns degrees into radians.
constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;

}  // namespace

float BambooTube::CatchRadius() const {
    return (ActivePhysicsConstants::UseMobilePhysicsModel() ? 25.0f : 17.5f) * size;
}

// Sets the size, the box and the angle first and places the holes last, since the hole positions
// are computed from all of them.
void BambooTube::InitWithPositionAngle(float px, float py, float angle, float tubeSize,
                                       const std::shared_ptr<Texture2D>& texture) {
    // A texture with too few quads is ignored, so the drawing code can rely on all four being
    // there whenever pictures is set.
    if (texture && texture->quadsCount >= QuadsNeeded) pictures = texture;
    size = std::max(tubeSize, 0.1f);
    if (pictures) {
        InitWithTexture(pictures);
        SetDrawQuad(CentreQuad);
        DoRestoreCutTransparency();
        scaleX = scaleY = 0.9f;
        // The shells turn; the centre stays upright, so the tube does not hand its transformation on.
        passTransformationsToChildren = false;
        for (int i = 0; i < 2; ++i) {
            shells[i] = std::make_shared<Image>();
            shells[i]->InitWithTexture(pictures);
            shells[i]->SetDrawQuad(FirstShellQuad + i);
            shells[i]->DoRestoreCutTransparency();
            shells[i]->anchor = shells[i]->parentAnchor = Anchor::Center;
            AddChild(shells[i]);
        }
    }
    anchor = Anchor::Center;
    x = px;
    y = py;
    // The box must be set before UpdateBambooRotation, which puts the holes half its width from
    // the centre. At size 3 the side is 225, so each hole lies 112.5 away.
    boundingBox = {0, 0, Side * size, Side * size};
    keepRotatedBoundingBox = true;
    targetAngle = currentAngle = dragBaseAngle = angle;
    UpdateBambooRotation();
    // Gives the throw a valid exit even before the first catch. It has to follow the rotation
    // update, which computes holeB.
    exitHole = holeB;
}

// Turns at a steady speed until the gap is 5 degrees or less, then lands exactly on the target. At
// 60 steps a second each step is 6 degrees, so a quarter turn takes 15 steps and one more to
// settle.
void BambooTube::Update(float delta) {
    GameObject::Update(delta);
    if (!turning) return;
    const float gap = targetAngle - currentAngle;
    if (std::fabs(gap) > 5) {
        // The quotient is only the sign of the gap; it cannot divide by zero because the gap is
        // over 5 here.
        currentAngle += gap / std::fabs(gap) * TurnSpeed * delta;
    } else {
        currentAngle = targetAngle;
        turning = false;
    }
    UpdateBambooRotation();
}

// Sorts the press by its distance from the centre. At a width of 225, under 75 is a tap, between
// 75 and 150 starts a drag, and anything farther is ignored.
bool BambooTube::HandleBambooTouchWithIndex(int touchIndex, float px, float py) {
    if (turning) return false;
    const float d = MathHelper::VectDistance({px, py}, {x, y});
    const float w = Width();
    if (d < w / 3) {
        RotateBambooCounterClockwise();
        return false;
    }
    if (d > w / 3 && d < w / 1.5f) {
        dragBaseAngle = currentAngle;
        lastDragPoint = {px, py};
        dragTouchIndex = touchIndex;
        return true;
    }
    return false;
}

// Adds only the angle swept since the last point. Wrapping it keeps the step small where
// directions pass from 360 to 0: going from 350 to 10 gives -340, which becomes 20.
void BambooTube::HandleBambooRotate(float px, float py) {
    currentAngle += AngleTo180(GetRotateAngleForStartEndCenter(lastDragPoint, {px, py}, {x, y}));
    const float e = AngleTo180(currentAngle - dragBaseAngle);
    // Dragged well past a quarter turn: the drag counts from the next quarter.
    if (std::fabs(e) > 60) {
        // Moving the base changes what the release will measure. With base 0 and the tube at 65,
        // the base becomes 90, the release sees -25 and the tube settles at 90.
        if (e > 30) dragBaseAngle += 90;
        if (e < -30) dragBaseAngle -= 90;
    }
    lastDragPoint = {px, py};
    UpdateBambooRotation();
}

// Only the touch that began the drag can end it. A drag of 40 degrees goes on to the next quarter,
// one of 20 goes back; Update then makes the turn.
void BambooTube::HandleBambooCancel(int touchIndex) {
    if (touchIndex != dragTouchIndex) return;
    const float e = AngleTo180(currentAngle - dragBaseAngle);
    targetAngle = e > 30 ? dragBaseAngle + 90 : (e < -30 ? dragBaseAngle - 90 : dragBaseAngle);
    turning = true;
    dragTouchIndex = -1;
}

void BambooTube::RotateBambooCounterClockwise() {
    if (turning) return;
    targetAngle = currentAngle + 90;
    turning = true;
}

// The holes are laid out for an angle of 90, with holeA to the right of the centre and holeB a
// quarter turn from it, and rotated by the difference. exitHole is a copy and is not moved here.
void BambooTube::UpdateBambooRotation() {
    const float w = Width();
    const float turn = (currentAngle - 90) / kDegrees;
    holeA = MathHelper::VectRotateAround({x + w / 2, y}, turn, x, y);
    holeB = MathHelper::VectRotateAround({x, y + w / 2}, turn, x, y);
    for (const auto& shell : shells)
        if (shell) shell->rotation = currentAngle;
    RotateWithBB(currentAngle);
    // The centre picture stays upright; only the box turns.
    rotation = 0;
}

// Both directions are normalized before the subtraction, so the result can be off by a full turn;
// the drag wraps it with AngleTo180.
float BambooTube::GetRotateAngleForStartEndCenter(Vector start, Vector end, Vector centre) {
    return (MathHelper::VectAngleNormalized(MathHelper::VectSub(end, centre)) -
            MathHelper::VectAngleNormalized(MathHelper::VectSub(start, centre))) *
           kDegrees;
}

// For example 350 becomes -10, while 180 stays 180.
float BambooTube::AngleTo180(float angle) {
    float a = MathHelper::AngleTo0_360(angle);
    if (a > 180) a -= 360;
    return a;
}

bool BambooTube::IsNearAHole(Vector point) const {
    const float r = CatchRadius();
    return MathHelper::VectDistance(point, holeA) < r || MathHelper::VectDistance(point, holeB) < r;
}

// Compares the motion with the direction from the centre out to the hole: a negative product means
// inward. A point at rest gives zero and counts as moving in. Before the first step there is no
// previous position, so posDelta stands in for the motion.
bool BambooTube::IsCandyMovingInside(const ConstrainedPoint& point, Vector hole, Vector centre) {
    const Vector velocity = MathHelper::VectEqual(point.prevPos, MathHelper::VectUndefined)
                                ? point.posDelta
                                : MathHelper::VectSub(point.pos, point.prevPos);
    return MathHelper::VectDot(velocity, MathHelper::VectSub(hole, centre)) <= 0;
}

// holeA is tried first and wins if the point is within reach of both. The exit changes only on a
// catch, so a failed try leaves the last one in place.
bool BambooTube::TryCatchCandy(const ConstrainedPoint& point) {
    const float r = CatchRadius();
    const Vector centre{x, y};
    if (MathHelper::VectDistance(point.pos, holeA) < r && IsCandyMovingInside(point, holeA, centre)) {
        exitHole = holeB;
        return true;
    }
    if (MathHelper::VectDistance(point.pos, holeB) < r && IsCandyMovingInside(point, holeB, centre)) {
        exitHole = holeA;
        return true;
    }
    return false;
}

Vector BambooTube::ExitDirection() const {
    const Vector d = MathHelper::VectSub(exitHole, {x, y});
    // With the exit on the centre there is no direction to normalize, so straight up is used.
    if (MathHelper::VectDot(d, d) <= 0.000001f) return {0, -1};
    return MathHelper::VectNormalize(d);
}

// The speed is given through the previous position, set back toward the centre: 22.5 units at size
// 3. The reset comes first so that it cannot undo the positions written here.
void BambooTube::ThrowCandy(ConstrainedPoint& point) {
    const Vector d = ExitDirection();
    point.ResetAll();
    point.pos = exitHole;
    point.prevPos = MathHelper::VectSub(exitHole, MathHelper::VectMult(d, 7.5f * size));
}

void BambooTube::ThrowParticlesOut(BaseElement& pool) {
    if (!pictures) return;
    auto picture = std::make_shared<Image>();
    picture->InitWithTexture(pictures);
    picture->restoreCutTransparency = true;
    auto leaves = std::make_shared<LeafParticles>();
    leaves->Init(LeafParticles::Count, picture, ExitAngle(), 0);
    leaves->x = exitHole.X;
    leaves->y = exitHole.Y;
    // Emits the leaves as one burst, stopping early if the system takes no more.
    for (int i = 0; i < LeafParticles::Count && leaves->AddParticle(); ++i) {
    }
    leaves->active = true;
    // The pool holds the leaves and the leaves hold this callback, so a strong pointer would make
    // a cycle that keeps them all alive.
    std::weak_ptr<BaseElement> owner = pool.SharedAs<BaseElement>();
    leaves->particlesFinished = [owner](Particles& finished) {
        if (const auto p = std::dynamic_pointer_cast<AnimationsPool>(owner.lock()))
            p->ParticlesFinished(&finished);
    };
    pool.AddChild(leaves);
}

void BambooTube::ThrowCandyOut(ConstrainedPoint& point, BaseElement& effectsPool) {
    ThrowCandy(point);
    ThrowParticlesOut(effectsPool);
}

float BambooTube::ExitAngle() const {
    const Vector d = ExitDirection();
    return std::atan2(d.Y, d.X) * kDegrees;
}

// Must be called on an object already owned by a shared pointer, because it returns one to itself.
std::shared_ptr<LeafParticles> LeafParticles::Init(int count, std::shared_ptr<Image> image, float angle,
                                                   float gravityX) {
    InitWithTotalParticlesandImageGrid(count, std::move(image));
    duration = 5;
    this->angle = angle;
    angleVar = 45;
    speed = 100;
    speedVar = 10;
    life = 5;
    lifeVar = 0;
    size = 1;
    sizeVar = 0;
    gravity = {gravityX, 75};
    radialAccel = tangentialAccel = 0;
    radialAccelVar = tangentialAccelVar = 1;
    posVar = {0, 0};
    emissionRate = 100;
    startColor = {1, 1, 1, 1};
    startColorVar = {0, 0, 0, 0};
    endColor = {0, 0, 0, 0};
    endColorVar = {0, 0, 0, 0};
    rotateSpeed = 0;
    rotateSpeedVar = 600;
    blendAdditive = false;
    return SharedAs<LeafParticles>();
}

void LeafParticles::InitParticle(Particle& particle) {
    RotateableMultiParticles::InitParticle(particle);
    SetParticleQuad(BambooTube::LeafQuad);
    // Replaces the size set by the base call, so it must come after it. Widths fall between 24 and
    // 48 and heights between 54 and 78, drawn separately so the leaves differ in shape.
    particle.width = (12 + 4 * MathHelper::RND_MINUS1_1()) * 3;
    particle.height = (22 + 4 * MathHelper::RND_MINUS1_1()) * 3;
}

}  // namespace corvx
