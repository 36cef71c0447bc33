// A rocket: it waits pointing one way, fastens itself to a candy that touches its catch box, reels in,
// then pushes the candy along its nose until its fuel runs out, water douses it or another rocket takes
// over. A rotatable rocket is turned by the player while it waits: a tap turns it 45 degrees, a drag
// turns it freely and it snaps to the nearest 45 degrees on release.
#pragma once

#include <array>
#include <memory>

#include "core/ValueTypes.h"
#include "game/MechanismLinks.h"
#include "visual/GameObject.h"

namespace corvx {

class AnimationsPool;
class ConstrainedPoint;
class ISoundInstance;
class RocketSparks;
class Texture2D;

// Whether a waiting rocket fastens itself to a candy now.
struct RocketBind {
    static bool ShouldBind(bool waiting, bool allowed, bool candyInLantern, bool touching) {
        return waiting && allowed && !candyInLantern && touching;
    }
};

// Whether a binding rocket skips the reeling (the candy is held by a hand or carried by a mouse).
struct RocketBindPath {
    static bool UsesDirectFlyPath(bool heldByHand, bool carriedByMouse) {
        return heldByHand || carriedByMouse;
    }
};

class Rocket : public GameObject, public ICandyRocket {
public:
    using FrameworkTypes::Dispose;
    using GameObject::Update;

    enum State : int32_t { Waiting = 0, Reeling = 1, Flying = 2, Exhausted = 3 };

    // Quads of "obj_rocket".
    static constexpr int MarkerQuad = 0;
    static constexpr int FirstExhaustQuad = 1;
    static constexpr int ExhaustFrames = 4;
    static constexpr int CloudQuad = 5;
    static constexpr int FirstSparkQuad = 6;
    static constexpr int BodyQuad = 10;
    static constexpr int QuadsNeeded = 11;
    static constexpr float TurnSeconds = 0.1f;
    static constexpr float ShrinkSeconds = 0.2f;
    static constexpr float TapTurnDegrees = 45.0f;
    static constexpr float DragThreshold = 10.0f;
    static constexpr float TouchReach = 90.0f;

    Rocket();

    // The picture (quad 10 of `texture` at the body scale, or none: the rocket still works unseen), the
    // position (world units), the level's "angle" (the rotation is angle - 180) and the physics point.
    void Setup(const std::shared_ptr<Texture2D>& texture, Vector position, float angleDegrees);

    // The ends of the catch box's axis and the rotation in radians, from the position and rotation.
    void UpdateRotation();
    // The catch box's four corners (world units), turned with the rocket.
    std::array<Vector, 4> CatchBoxCorners() const;
    // Whether the catch box overlaps the axis-aligned rectangle.
    bool CatchBoxTouches(const Rectangle& box) const;

    // The element's own update unless frozen: turning, shrinking, the mover, the point and the exhaust.
    void Step(float delta, bool frozen);

    // ---- turning by the player (only while waiting)
    // A press closer than TouchReach to a rotatable waiting rocket with no turning touch takes it.
    bool TryTakeTouch(Vector at, int32_t index);
    void HandleRotate(Vector at);
    // The release of the turning touch: a snap after a drag, else a 45-degree turn.
    void ReleaseTouch();
    void HandleRotateFinal();
    void TurnByTap();
    // The nearest multiple of 45 degrees; a half goes to the even multiple.
    static float SnapToEighth(float degrees);

    // ---- flight
    // The sparks and smoke clouds of a rocket that binds, in the scene's effects pool (none: no trail).
    void StartTrail(AnimationsPool* pool);
    void StartAnimation();
    // Spent: the shrink plays and the flame goes out (its mechanism stops the roar).
    void StopAnimation();
    void SetExhaustHidden(bool hidden);
    // Places the flame, the sparks and the clouds at the tail; the flame's size and the trail's speed
    // follow the rocket's speed.
    void SyncExhaustToRocket();
    // Where the trail comes out: the tail, half the body's width behind the centre (75 in the
    // alternative rocket model).
    Vector ExhaustPoint() const;
    bool ShrinkFinished() const { return state == Exhausted && shrinkTime >= ShrinkSeconds; }

    void Draw() override;
    // The marker under a rotatable rocket.
    void DrawMarker();

    State state = Waiting;
    float rotationRadians = 0;
    std::shared_ptr<ConstrainedPoint> point;
    float fuel = 0;              // seconds; -1 and 0 never run out
    float impulse = 0;           // thrust per step before scaling
    float impulseFactor = 0.6f;  // thrust multiplier while aligned to a rope
    float candyRotationAtBind = 0;
    float rotationAtBind = 0;
    int32_t draggingTouch = -1;
    float turnOffset = 0;  // degrees a taut rope has turned the flying rocket
    bool exhaustHidden = false;
    bool rotatable = false;
    bool rotating = false;
    Vector lastTouchPoint;
    Vector touchStartPoint;
    std::array<Vector, 2> collisionEnds{};
    std::shared_ptr<ISoundInstance> flySound;
    float exhaustPower = 1;                // the flame's length factor, from the speed
    std::shared_ptr<RocketSparks> sparks;  // while bound and flying
    std::shared_ptr<RocketSparks> clouds;

private:
    std::shared_ptr<Texture2D> atlas;
    bool turning = false;
    float turnFrom = 0, turnTo = 0, turnTime = 0;
    float shrinkTime = 0;
    float flameTime = 0;
};

}  // namespace corvx
