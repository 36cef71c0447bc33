// The roles of the things belts carry and discs turn (bubbles, bouncers, stars, hats, tubes, pumps,
// anchors, axes, bombs): the carried role with the one record of a thing's ride on a belt, the spun role
// of a thing a disc turns, the keeper role through which a family hands its things to the belts and the
// discs (they never know its classes), the optional capabilities a belt tests for at run time, and each
// item kind's radius and scale figures with the bind-point offsets of the kinds whose riding point is not
// their position.
#pragma once

#include <memory>
#include <vector>

#include "core/ValueTypes.h"

namespace corvx {

class MechanismContext;

// The belt figures of one item kind.
struct TransporterItemFigures {
    float collisionRadius = 0;
    float minScale = 0;
    float maxScale = 0;

    bool operator==(const TransporterItemFigures&) const = default;
};

// One thing's ride on a belt, kept once by the thing that rides; read and written by belts, read by the
// thing's own drawing.
struct BeltRide {
    float position = 0;        // level units along the carrying belt from its start point
    float scale = 1;           // the scale the belt last gave
    bool drawnByBelt = false;  // set when a belt binds the thing; a belt never clears it
};

// Carried: a level object that can ride a belt. It owns its ride record; belts only rely on: after
// SetBindPoint(p), BindPoint() is p.
class CarriedItem {
public:
    virtual ~CarriedItem() = default;

    BeltRide ride;

    float PositionOnTransporter() const { return ride.position; }
    void SetPositionOnTransporter(float position) { ride.position = position; }
    void SetTransporterScale(float scale) { ride.scale = scale; }
    void SetIsDrawnByTransporter(bool drawn) { ride.drawnByBelt = drawn; }

    // The world point of the item that rides on the belt's surface.
    virtual Vector BindPoint() const = 0;
    // Moves the item so that its bind point lands on `point`.
    virtual void SetBindPoint(Vector point) = 0;
    // Its radius on the belt (overlap with a belt, spacing between items, shrinking at the ends), its
    // scale at the very end of a belt and on the open belt.
    virtual TransporterItemFigures BeltFigures() const = 0;
    float CollisionRadius() const { return BeltFigures().collisionRadius; }
    float MinScale() const { return BeltFigures().minScale; }
    float MaxScale() const { return BeltFigures().maxScale; }
    // It has left play and its belt lets go of it (a bubble that caught a candy).
    virtual bool LeftPlay() const { return false; }
};

// Spun: a level object a rotating disc turns with it while it lies within the disc's reach. The disc
// keeps where the object got on and how far it had turned then; the object says where it is and takes
// its turned place.
class SpunItem {
public:
    virtual ~SpunItem() = default;
    // Where it is now, world units.
    virtual Vector SpinPoint() const = 0;
    // Whether a disc may carry it now (not a popped bubble, not a pump on a path).
    virtual bool MaySpin() const = 0;
    // Whether it keeps to the disc's wider reach (bubbles).
    virtual bool WideDiscReach() const { return false; }
    // It lies within a disc's reach in this step: whether it rides the disc (a ghost's bubble stays
    // with its ghost).
    virtual bool LiesOnDisc(const MechanismContext&) { return true; }
    // The disc turned by `turn` radians and put it at `at`.
    virtual void SpinTo(Vector at, float turn) = 0;
};

// A level object shown on behalf of another (a ghost's anchor): it stays with its owner, and no disc
// takes it as a rider.
class IStaysWithOwner {
public:
    virtual ~IStaysWithOwner() = default;
};

// Where the level start offers a keeper's things to the belts: lower first, keepers of one rank in load
// order. The scene's stars come at Stars and its anchors at Anchors.
struct CarriedOrder {
    static constexpr int Stars = 100;
    static constexpr int Anchors = 1000;
};

// Rider keeper: a mechanism whose things ride belts or discs. The belts take up what its keepers offer
// when the level starts; the discs ask at every step.
class IRiderKeeper {
public:
    virtual ~IRiderKeeper() = default;
    // Its rank in the level start (CarriedOrder).
    virtual int CarriedRank() const = 0;
    // Appends its things that may ride a belt.
    virtual void OfferCarried(std::vector<std::shared_ptr<CarriedItem>>&) const {}
    // Appends its things that a disc may turn.
    virtual void OfferSpun(std::vector<std::shared_ptr<SpunItem>>&) const {}
};

// The belts: whether a circle touches one of them (a ghost's bubble over a belt hides its base).
class IBeltCover {
public:
    virtual ~IBeltCover() = default;
    virtual bool BeltUnder(Vector centre, float radius) const = 0;
};

// Told when a belt binds the item.
class ITransporterBindAware {
public:
    virtual ~ITransporterBindAware() = default;
    virtual void WillBind() = 0;
};

// Told when the item wraps from one end of a belt to the other.
class ITransporterSideSwitchAware {
public:
    virtual ~ITransporterSideSwitchAware() = default;
    virtual void DidMoveToOtherSide() = 0;
};

// Scales its own visuals; an item without this capability is scaled as a whole element.
class ITransporterScaleAware {
public:
    virtual ~ITransporterScaleAware() = default;
    virtual void ApplyTransporterScale(float scale) = 0;
};

// The figures of every item kind. A pump's radius depends on its width: PumpFigures(width).
struct TransporterItemTable {
    static constexpr TransporterItemFigures Bubble{85.0f, 0.5f, 1.0f};   // and ghost bubbles
    static constexpr TransporterItemFigures Bouncer{40.0f, 0.5f, 1.0f};  // and ghost bouncers
    static constexpr TransporterItemFigures Star{60.0f, 0.5f, 1.0f};
    static constexpr TransporterItemFigures Sock{90.0f, 0.35f, 0.7f};
    static constexpr TransporterItemFigures SteamTube{52.5f, 0.7f, 1.0f};
    static constexpr TransporterItemFigures Grab{40.0f, 0.5f, 1.0f};  // and ghost anchors
    static constexpr TransporterItemFigures Axe{96.0f, 0.5f, 1.0f};
    static constexpr TransporterItemFigures Bomb{108.0f, 0.5f, 1.0f};
    static constexpr TransporterItemFigures PumpFigures(float width) { return {0.13f * width, 0.5f, 1.0f}; }
};

// Where the riding point of the kinds that do not ride on their position lies: their position plus the
// returned offset. The inverse (position = point - offset) is their SetBindPoint. Rotations in degrees.
struct TransporterBindOffsets {
    // (-9 scale x, 75 scale y) turned by the hat's rotation.
    static Vector Sock(float scaleX, float scaleY, float rotationDegrees);
    // (0, 0.45 height scale y) turned by the tube's rotation.
    static Vector SteamTube(float height, float scaleY, float rotationDegrees);
    // (0.01 width scale x, 0) turned by the pump's rotation.
    static Vector Pump(float width, float scaleX, float rotationDegrees);
};

}  // namespace corvx
