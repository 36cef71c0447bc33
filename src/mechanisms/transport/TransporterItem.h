// What a conveyor belt asks of the level objects it carries (bubbles, bouncers, stars, hats, tubes,
// pumps, anchors, axes, bombs): the item contract, the three optional capabilities a belt tests for at
// run time, and each item kind's radius and scale figures with the bind-point offsets of the kinds whose
// riding point is not their position.
#pragma once

#include "core/ValueTypes.h"

namespace corvx {

// A level object that can ride a belt. Belts only rely on: after SetBindPoint(p), BindPoint() is p;
// PositionOnTransporter() returns what was last set.
class ITransporterItem {
public:
    virtual ~ITransporterItem() = default;
    // Distance along the carrying belt from its start point, level units; stored by the item, read and
    // written only by belts.
    virtual float PositionOnTransporter() const = 0;
    virtual void SetPositionOnTransporter(float position) = 0;
    // The world point of the item that rides on the belt's surface.
    virtual Vector BindPoint() const = 0;
    // Moves the item so that its bind point lands on `point`.
    virtual void SetBindPoint(Vector point) = 0;
    // Radius on the belt: overlap with a belt, spacing between items, shrinking at the ends.
    virtual float CollisionRadius() const = 0;
    // Scale at the very end of a belt, and on the open belt.
    virtual float MinScale() const = 0;
    virtual float MaxScale() const = 0;
    // The scale the belt last assigned.
    virtual void SetTransporterScale(float scale) = 0;
    // Set when a belt binds the item; a belt never clears it.
    virtual void SetIsDrawnByTransporter(bool drawn) = 0;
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

// The belt figures of one item kind.
struct TransporterItemFigures {
    float collisionRadius = 0;
    float minScale = 0;
    float maxScale = 0;

    bool operator==(const TransporterItemFigures&) const = default;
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
