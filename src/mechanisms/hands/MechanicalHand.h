// A mechanical hand: a robot arm fixed in the level, a chain of straight segments joined end to end and
// ending in a claw. A rotatable segment carries a button on its joint; a tap turns that segment (and
// everything beyond it) a further 90 degrees in a quarter second. The claw point is where a held candy's
// point is tied; the hand's mechanism (HandMechanism) catches, hands over, drops and claps.
#pragma once

#include <memory>
#include <vector>

#include "core/ValueTypes.h"
#include "game/MechanismLinks.h"

namespace corvx {

class ConstrainedPoint;
class Image;
class Texture2D;

// One segment of the arm. Its rotation is relative to the segment before it (the first one's to the
// level), in degrees.
struct MechanicalHandSegment {
    static constexpr float TurnSeconds = 0.25f;
    static constexpr float QueueAfterSeconds = 0.125f;  // a tap this long after a turn began is queued

    float length = 0;
    float rotation = 0;
    float previousRotation = 0;  // the rotation before this step
    bool rotatable = false;
    bool turning = false;
    float turnFrom = 0, turnTo = 0, turnElapsed = 0;
    float turnTimer = 1;  // seconds since the last turn began
    bool acceptsQueuedTap = true;
    bool tapQueued = false;
    bool buttonDown = false;

    // A tap on the joint: turns by 90 degrees, or queues one more turn when the running one is past its
    // first eighth of a second (a tap earlier than that is ignored).
    void Rotate();
    // Runs the turn; starts a queued one when the running one ends.
    void Update(float delta);
};

// A catch bounce: the picture swells by its amplitude in 0.05 s, easing out, and settles back to its
// size in the next 0.05 s, easing in.
struct CatchBounce {
    static constexpr float HalfSeconds = 0.05f;
    float time = -1;  // seconds since it began; -1 while it does not run
    float amplitude = 0;

    void Play(float withAmplitude) {
        time = 0;
        amplitude = withAmplitude;
    }
    void Advance(float delta) {
        if (time < 0) return;
        time += delta;
        if (time >= 2 * HalfSeconds) time = -1;
    }
    bool Running() const { return time >= 0; }
    // The factor on the picture's own scale: 1 + amplitude at the top of the swell, 1 outside a bounce.
    float Factor() const {
        if (time < 0) return 1;
        if (time < HalfSeconds) {
            const float u = 1 - time / HalfSeconds;
            return 1 + amplitude * (1 - u * u);
        }
        const float u = (time - HalfSeconds) / HalfSeconds;
        return 1 + amplitude * (1 - u * u);
    }
};

// The candy model keeps the hand that holds a candy as an ICandyHand, by identity.
class MechanicalHand : public ICandyHand {
public:
    static constexpr int Idle = 0;
    static constexpr int Holding = 1;
    static constexpr int Releasing = 2;

    static constexpr int MaxSegments = 16;
    static constexpr float CatchDistance = 75.6f;
    static constexpr float SettleDistance = 102.0f;
    static constexpr float ClapDistance = 122.4f;
    static constexpr float ClawTouchDistance = 51.0f;
    static constexpr float JointTouchDistance = 90.0f;
    static constexpr float ClapCooldown = 0.3f;
    static constexpr float BouncerCooldown = 0.1f;

    // The hand at the world point; the claw offset comes from the atlas (quads 2 and 8), none without it.
    MechanicalHand(Vector position, const std::shared_ptr<Texture2D>& texture);

    // Appends a segment at the tip of the last one; `angle` is absolute (degrees), made relative here.
    void AddSegmentWithLengthAngleRotatable(bool rotatable, float length, float angle);
    // The joint at the start of segment i (i = 0: the hand's position); i = count: the last tip.
    Vector JointAtIndexPosition(int index) const;
    // The claw's centre: the last tip plus the claw offset turned with the whole chain.
    Vector ClawPosition() const;
    // The sum of the rotations of the first `count` segments, degrees.
    float RotationUpTo(int count) const;

    // The segments' turns, the claw point onto the claw, the cooldowns down at 1 per second.
    void Update(float delta);
    void GrabCandy();
    void BeginRelease(bool quiet);
    // Releasing and `distance` above 102: idle again; 1 after a quiet release, 2 after a loud one, else 0.
    int TrySettleToIdle(float distance);
    // Both idle and claws closer than 122.4: true when a clap counts (one of them was turned by the
    // player and not both cooldowns run); both cooldowns then refresh to 0.3.
    bool TryClapWith(MechanicalHand* other);
    bool CanBeDetachedByBouncer() const { return bouncerCooldown <= 0; }

    Vector position;
    int state = Idle;
    MechanicalHand* passedTo = nullptr;  // the hand that took this hand's candy; cleared on any change
    std::shared_ptr<ConstrainedPoint> clawPoint;
    std::vector<MechanicalHandSegment> segments;
    int lastTurnedSegment = -1;
    float clapCooldown = 0;
    float bouncerCooldown = 0;
    bool turnsCandy = false;
    bool turnedByPlayer = false;
    bool quietRelease = false;
    Vector clawOffset;
    // The claw's bounces: the open claw as it lets go (0.25) or claps (0.1); the closed claw (0.1), its
    // fingers (0.25) and the caught candy's pictures (0.1) as it catches.
    CatchBounce openBounce, closedBounce, fingersBounce, candyBounce;
    // The candy pictures still show a bounce's scale (set back once it ends).
    bool candyBounceShown = false;
    void PlayCatchBounces() {
        closedBounce.Play(0.1f);
        fingersBounce.Play(0.25f);
        candyBounce.Play(0.1f);
    }
};

}  // namespace corvx
