// A bouncer: a rubber bar (normal or wide) that throws back any candy running into it, at least at a
// fixed minimum speed. It may follow a mover path and ride a conveyor belt.
#pragma once

#include <memory>

#include "core/ValueTypes.h"
#include "mechanisms/barriers/BarrierCollision.h"
#include "mechanisms/forms/FormRoles.h"
#include "mechanisms/transport/TransporterItem.h"
#include "visual/GameObject.h"

namespace corvx {

class ConstrainedPoint;
class Texture2D;

class Bouncer : public GameObject, public CarriedItem, public IFormBouncer {
public:
    using FrameworkTypes::Dispose;
    using GameObject::Update;

    // Quads of "obj_bouncer": five bounce frames of the normal bar from 0, of the wide bar from 5; the
    // first of each is its rest frame.
    static constexpr int NormalRestQuad = 0;
    static constexpr int WideRestQuad = 5;
    static constexpr int BounceFrames = 5;
    static constexpr int QuadsNeeded = 10;
    static constexpr float BounceFrameDelay = 0.04f;
    static constexpr int BounceTimeline = 0;

    float angleRadians = 0;  // the rotation (degrees) times pi / 180, recomputed with the edges
    bool isWide = false;
    // The bar's two collision lines, world units.
    BarrierSegment upperEdge;
    BarrierSegment lowerEdge;
    // The look of another family that shows the bar as its form (a ghost's); none.
    std::shared_ptr<IFormLook> look;

    // Size 1 is the normal bar, size 2 the wide one; any other size builds nothing and answers false.
    // Takes the picture from `bouncerTexture` (none, or one without the bar's quads: no picture, the bar
    // still bounces), shows the rest frame, turns the bar by `angleDegrees` about (x, y), computes the
    // edges and adds the bounce timeline.
    bool InitWithPosXYWidthAndAngle(int size, float posX, float posY, float angleDegrees,
                                    const std::shared_ptr<Texture2D>& bouncerTexture);
    // Recomputes angleRadians and both edges from the position and the rotation.
    void UpdateRotation();
    // The object's update (element, first placement, mover); with a mover, the edges follow it.
    void Update(float delta) override;

    // Whether the candy point at `position` (last at `previous`) hits the bar: either edge crosses the
    // square of half-size BouncerCollisionRadius around it or, under the desktop model only, its last
    // move crossed an edge.
    bool IsHitBy(Vector position, Vector previous) const;
    // The bar's bounce picture from its rest frame.
    void PlayBounce();
    // As every element, unless its look holds the timeline back.
    void PlayTimeline(int id) override;
    // What its look draws behind it, then the bar and its children.
    void Draw() override;

    // The bounce of one point off the bar, then the bar's bounce picture: the point is sent back to the
    // side it came from at max(40 times its last step, M) units per second (M 840 desktop, 900 mobile)
    // along the bar's normal, keeping its motion along the bar.
    static void HandleBouncePtDelta(Bouncer& bouncer, ConstrainedPoint& point, float delta);
    // The speed a point leaves at after moving `distance` in its last step.
    static float BounceSpeed(float distance);

    // ---- carried
    Vector BindPoint() const override { return {x, y}; }
    // Ignored within 1e-3 of the current position; otherwise moves the bar and its edges.
    void SetBindPoint(Vector point) override;
    TransporterItemFigures BeltFigures() const override { return TransporterItemTable::Bouncer; }

    // ---- form bouncer
    BaseElement& Element() override { return *this; }

protected:
    void Dispose(bool disposing) override;
};

}  // namespace corvx
