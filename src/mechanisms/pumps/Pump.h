// A pump: a bellows the player taps. A short moment after the press it blows a puff that pushes every
// candy standing in front of it, hardest at its mouth and not at all at the flow's length. It may ride
// a conveyor belt.
#pragma once

#include <memory>

#include "core/ValueTypes.h"
#include "mechanisms/transport/TransporterItem.h"
#include "visual/GameObject.h"
#include "visual/particles/MultiParticles.h"

namespace corvx {

class MaterialPoint;
class Texture2D;

class Pump : public GameObject, public CarriedItem, public SpunItem {
public:
    using FrameworkTypes::Dispose;
    using GameObject::Update;

    // Quads of "obj_pump": the rest frame, three blow frames, and the puff's dust.
    static constexpr int RestQuad = 0;
    static constexpr int FirstDirtQuad = 6;
    static constexpr int LastDirtQuad = 8;
    static constexpr int QuadsNeeded = 9;
    static constexpr int BlowTimeline = 0;
    static constexpr float BlowFrameDelay = 0.05f;
    // Seconds from the press to the puff.
    static constexpr float FireDelay = 0.05f;
    // The untrimmed picture's side; a pump without its picture keeps this size so its box stays put.
    static constexpr float PictureSide = 775.0f;

    // The box a press must hit and whose width the flow has, in the active physics model.
    static Rectangle PumpBoundingBox();
    // How far the puff reaches: 624 desktop, 600 mobile.
    static float FlowLength();

    float rotationRadians = 0;  // the rotation (degrees) times pi / 180, kept by UpdateRotation
    float fireCountdown = 0;    // seconds; 0 when idle
    int touchIndex = -1;        // the pointer that armed it
    Vector frontStart;          // the mouth's segment, world units
    Vector frontEnd;

    // Centred at (x, y) turned `rotationDegrees` (the element's angle + 90), with the picture of
    // `texture` (none, or one without the pump's quads: no picture, the pump still blows).
    void InitAt(Vector position, float rotationDegrees, const std::shared_ptr<Texture2D>& texture);
    void UpdateRotation();
    // Whether the press at `world` hits the box; an armed pump is armed again (it still blows once).
    bool TryArm(Vector world, int pointer);
    // The countdown moves toward 0 at 1 per second; true in the step it reaches 0 (the pump blows).
    bool StepCountdown(float delta);

    // The push on a point at `position` whose box is `extent` wide and high (mobile model; the desktop
    // model uses the pump's own box), for a pump at `pumpAt` turned `rotation` radians with box width
    // `boxWidth`; (0, 0) when it is not in the flow.
    static Vector PushImpulse(Vector pumpAt, float rotation, Vector boxSize, Vector position, Vector extent);

    // ---- carried
    Vector BindPoint() const override;
    void SetBindPoint(Vector point) override;
    TransporterItemFigures BeltFigures() const override { return TransporterItemTable::PumpFigures(width); }

    // ---- spun: a pump not on a mover path rides a disc and turns with it
    Vector SpinPoint() const override { return {x, y}; }
    bool MaySpin() const override { return !mover; }
    void SpinTo(Vector at, float turn) override;
};

// The dust of one puff: a few particles thrown along the flow that slow down by a tenth every
// sixtieth of a second, so that they travel the flow's length over their life and fade.
class PumpDirt : public MultiParticles {
public:
    using FrameworkTypes::Dispose;

    static constexpr int Count = 5;
    static constexpr float Life = 0.6f;

    // The settings of a puff of `count` particles blown toward `angle` degrees.
    std::shared_ptr<PumpDirt> InitWithTotalParticlesAngleandImageGrid(int count, std::shared_ptr<Image> image,
                                                                      float angle);
    // The speed at which a particle travels `length` (negative counts as 0) over its life.
    void ConfigureForFlowLength(float length);
    static float SpeedForFlowLength(float length);
    void InitParticle(Particle& particle) override;
    void UpdateParticle(Particle& particle, float delta) override;
};

}  // namespace corvx
