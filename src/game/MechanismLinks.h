// The level objects that the candy model and the rope registry hold on to but that live in layers above
// this one (the mechanisms) or in later files of it (the anchor). They are kept by identity; the two
// interfaces below are all the candy model asks of them.
#pragma once

#include <string>
#include <string_view>

#include "core/ValueTypes.h"

namespace corvx {

class Grab;
class CandyContext;
class ConstrainedPoint;
class BaseElement;

// The rocket that carries a candy; kept by identity. The rockets family's rockets implement it.
class ICandyRocket {
public:
    virtual ~ICandyRocket() = default;
};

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

// A candy-like body other than a candy that anchors tie their ropes to by a number: its family builds
// it in the level's first pass (LevelObjectFactory::Family::numberAttributes), implements this beside
// its element class and hands it to the body's context (CandyContext::Numbered).
class INumberedBody {
public:
    virtual ~INumberedBody() = default;
    // The attribute that carries the number, both in the body's own element and in an anchor's element
    // that names a body of its kind.
    virtual std::string_view NumberAttribute() const = 0;
    // The number its element gave it; empty when none.
    virtual const std::string& Number() const = 0;
};

}  // namespace corvx
