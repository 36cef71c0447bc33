// The level objects that the candy model and the rope registry hold on to but that live in layers above
// this one (the mechanisms) or in later files of it (the anchor). They are kept by identity; the two
// interfaces below are all the candy model asks of them.
#pragma once

#include "core/ValueTypes.h"

namespace corvx {

class Rocket;
class Grab;
class CandyContext;
class ConstrainedPoint;
class BaseElement;

// The bubble that wraps a candy body; kept by identity. The bubble family's bubbles implement it.
class ICandyBubble {
public:
    virtual ~ICandyBubble() = default;
};

// The mechanical hand that holds a candy; kept by identity. The hands family's hands implement it.
class ICandyHand {
public:
    virtual ~ICandyHand() = default;
};

// The stretch of an ant trail that carries a candy; the ant trails implement it.
class IAntCarrier {
public:
    virtual ~IAntCarrier() = default;
    // Units per second along the stretch.
    virtual Vector Velocity() const = 0;
};

// A teleport hat as a trip keeps it: the exit the candy leaves by, held by identity; the hats implement
// it beside their element class and bring the candy out themselves.
class ITeleportHat {
public:
    virtual ~ITeleportHat() = default;
};

// A tube a candy passes through hidden (the bamboo tubes): when the trip ends it throws the candy out.
class ICandyTube {
public:
    virtual ~ICandyTube() = default;
    // The candy's point leaves by the exit hole; the tube's leaves fly into `effectsPool`.
    virtual void ThrowCandyOut(ConstrainedPoint& point, BaseElement& effectsPool) = 0;
    // Degrees from the tube's centre toward its exit hole (a rocket leaves pointing so).
    virtual float ExitAngle() const = 0;
};

// An axe hanging like a candy: the picture of its candy body, kept by identity. The axes implement it
// beside their element class.
class ICandyAxe {
public:
    virtual ~ICandyAxe() = default;
};

// A bomb hanging like a candy: the picture of its candy body, kept by identity. The bombs implement it
// beside their element class; whether one went off is its bomb keeper's to say (MechanismRoles.h).
class ICandyBomb {
public:
    virtual ~ICandyBomb() = default;
};

// A light bulb hanging like a candy: the picture of its candy body. The light bulbs implement it
// beside their element class.
class ILightBulb {
public:
    virtual ~ILightBulb() = default;
    // The candy context that stands for the bulb; a back-link that never owns.
    virtual void SetCandyOwner(CandyContext* owner) = 0;
};

}  // namespace corvx
