// A bamboo tube: an L-shaped pipe that swallows a candy arriving at either hole, hides it for a moment and
// throws it out of the other hole. The player turns it in quarter turns, by tapping its middle or by
// dragging its rim.
#pragma once

#include <memory>

#include "core/ValueTypes.h"
#include "game/MechanismLinks.h"
#include "visual/GameObject.h"
#include "visual/particles/RotateableMultiParticles.h"

namespace corvx {

class ConstrainedPoint;
class Image;
class Texture2D;

class BambooTube : public GameObject, public ICandyTube {
public:
    using FrameworkTypes::Dispose;
    using GameObject::Update;

    // Quads of "obj_bamboo_tube": the centre, the two shell halves, a leaf.
    static constexpr int CentreQuad = 0;
    static constexpr int FirstShellQuad = 1;
    static constexpr int LeafQuad = 3;
    static constexpr int QuadsNeeded = 4;
    // The box's side per unit of level scale.
    static constexpr float Side = 75.0f;
    // Degrees per second while turning to the target.
    static constexpr float TurnSpeed = 360.0f;

    // Within this distance of a hole a candy is caught: 17.5 × size desktop, 25 × size mobile.
    float CatchRadius() const;

    int dragTouchIndex = -1;
    std::shared_ptr<Image> shells[2];
    float size = 3;
    float dragBaseAngle = 0;
    float targetAngle = 0;
    float currentAngle = 0;
    bool turning = false;
    Vector lastDragPoint;
    Vector holeA;
    Vector holeB;
    Vector exitHole;

    // The tube centred at (x, y), turned `angle` degrees, for the level scale `size` (at least 0.1), with
    // the pictures of `texture` (none, or one without the tube's quads: a bare tube that still works).
    void InitWithPositionAngle(float px, float py, float angle, float tubeSize,
                               const std::shared_ptr<Texture2D>& texture);
    // The element, then the turning toward the target.
    void Update(float delta) override;

    // A press: a tap in the middle turns the tube (and answers false: the press may still cut); a press
    // on the rim starts a drag (true). Nothing while it turns.
    bool HandleBambooTouchWithIndex(int touchIndex, float px, float py);
    // The drag follows the pointer; the release snaps it to the nearest quarter turn from its start.
    void HandleBambooRotate(float px, float py);
    void HandleBambooCancel(int touchIndex);
    void RotateBambooCounterClockwise();
    // Holes, shells and box follow the current angle.
    void UpdateBambooRotation();
    float Width() const { return boundingBox.w; }

    static float GetRotateAngleForStartEndCenter(Vector start, Vector end, Vector centre);
    // Into (-180, 180].
    static float AngleTo180(float angle);

    bool IsNearAHole(Vector point) const;
    // A point near a hole moving in through it is caught; the other hole becomes the exit.
    bool TryCatchCandy(const ConstrainedPoint& point);
    static bool IsCandyMovingInside(const ConstrainedPoint& point, Vector hole, Vector centre);
    // The point leaves by the exit hole, 7.5 × size a step away from the centre.
    void ThrowCandy(ConstrainedPoint& point);
    void ThrowParticlesOut(BaseElement& pool);

    // ---- the trip's end, as the scene asks it
    void ThrowCandyOut(ConstrainedPoint& point, BaseElement& effectsPool) override;
    float ExitAngle() const override;

private:
    Vector ExitDirection() const;
    std::shared_ptr<Texture2D> pictures;
};

// The leaves thrown out with the candy: they fly off the exit, fall slowly, spin and fade.
class LeafParticles : public RotateableMultiParticles {
public:
    using FrameworkTypes::Dispose;

    static constexpr int Count = 5;

    std::shared_ptr<LeafParticles> Init(int count, std::shared_ptr<Image> image, float angle, float gravityX);
    void InitParticle(Particle& particle) override;
};

}  // namespace corvx
