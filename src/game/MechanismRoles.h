// The roles a level mechanism may take besides its step phases, touches and draw layers. A mechanism
// takes a role by deriving from its interface as well as from ILevelMechanism; the scene finds it
// through MechanismRegistry::InRole<Role>() and calls every mechanism in the role, in registration
// order. A mechanism in a role answers for its own objects only and ignores the rest.
#pragma once

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "core/ValueTypes.h"
#include "game/CandyAttachments.h"
#include "game/CandyPresence.h"

namespace corvx {

class ICandyBomb;
class ICandyBubble;
class Star;
class CandyBody;
class CandyContext;
class ConstrainedPoint;
class MechanismContext;

// Why a candy is taken from whatever holds it.
enum class CandyLetGo {
    LeftPlay,          // eaten, broken, lost off the map: everything lets go
    EnteredTransport,  // a bamboo tube or a teleport hat took it: the rocket and a lantern keep it
    EnteredLantern,    // a lantern took it: everything else lets go, a rocket flies off on its own
};

// Candy holder: a mechanism that can hold a candy's point (hands, snails, mice, ants, rockets, lanterns).
class ICandyHolder {
public:
    virtual ~ICandyHolder() = default;
    // The candy at `point` is taken away; `detached` is what the candy's attachments held at that moment
    // (its hand, ant carrier and rocket; empty when nothing was attached). A holder that holds the
    // point, or finds its own object in `detached`, lets go as `why` says.
    virtual void LetGoOfCandy(MechanismContext& context, ConstrainedPoint& point,
                              const CandyAttachmentSnapshot& detached, CandyLetGo why) = 0;
};

// Bubble keeper: a mechanism whose bubbles wrap candy bodies (the bubbles). The scene, and mechanisms
// that take a candy, burst or let go of a body's bubble through it; a keeper answers false for a body
// that none of its bubbles holds.
class IBubbleKeeper {
public:
    virtual ~IBubbleKeeper() = default;
    // The body's bubble bursts at the world point `at`: the body falls free, with the pop's sound and
    // picture.
    virtual bool PopCandyBubbleAt(MechanismContext& context, CandyBody& body, Vector at) = 0;
    // The body leaves play for `reason`: its bubble bursts (eaten or broken) or lets go silently.
    virtual bool ReleaseBubbleForRemoval(MechanismContext& context, CandyBody& body,
                                         CandyRemovalReason reason) = 0;
    // A free bubble's pop sound and picture at the world point `at`, holding nothing.
    virtual void PopBubbleAt(MechanismContext& context, Vector at) = 0;
    // The halves of a split candy joined into `whole` (the halves have left play); a keeper may hand
    // their bubbles on.
    virtual void HalvesJoined(MechanismContext&, const std::shared_ptr<CandyBody>&, CandyBody&, CandyBody&) {}
};

// Tap target: a mechanism that keeps a tap waiting on a touch slot from the press to the release
// (rockets). When the game screen lets go of every touch, the waiting tap is dropped.
class ITapTarget {
public:
    virtual ~ITapTarget() = default;
    virtual void CancelPendingTap() = 0;
};

// Level start listener: a mechanism that arranges the level's objects once every element is loaded,
// before the camera starts (conveyor belts take up what lies on them).
class ILevelStartListener {
public:
    virtual ~ILevelStartListener() = default;
    virtual void LevelLoaded(MechanismContext& context) = 0;
};

// Rocket owner: the mechanism of the rockets candies carry. The scene's hand-offs reach a candy's rocket
// through it; an owner answers only for its own rockets.
class IRocketOwner {
public:
    virtual ~IRocketOwner() = default;
    // It flies off on its own (spent) with its flame out.
    virtual void ExhaustRocket(ICandyRocket& rocket) = 0;
    // The rocket's physics point takes the candy point's position and motion.
    virtual void MoveRocketWith(ICandyRocket& rocket, const ConstrainedPoint& candyPoint) = 0;
    // The rocket of a candy leaving a transport shows again, pointing `degrees`.
    virtual void ShowRocketAfterTransport(ICandyRocket& rocket, float degrees,
                                          const ConstrainedPoint& candyPoint) = 0;
    // Water puts out a flying rocket: true when this one was flying and is now spent.
    virtual bool DouseRocket(ICandyRocket& rocket) = 0;
};

// What the window shows of the level, handed on whenever the camera is fitted: the view's size in the
// screen's design units, and the world span the water covers (the view's span widened to the map, or to
// 0..2560 for a narrower map, down to the lower of the view's bottom and the map's).
struct VisibleArea {
    float ViewWidth = 0, ViewHeight = 0;
    float Left = 0, Right = 0, Bottom = 0;
    bool operator==(const VisibleArea&) const = default;
};

// Visible area listener: a mechanism that lays itself out over what the window shows (the water's
// coverage, the time-freeze frame).
class IVisibleAreaListener {
public:
    virtual ~IVisibleAreaListener() = default;
    virtual void VisibleAreaChanged(const VisibleArea& area) = 0;
};

// Level look: a mechanism that dresses the level's stars and monsters as the level's objects are built
// (a night level's dark). It joins the level with the level's settings, before any object is built.
class ILevelLook {
public:
    virtual ~ILevelLook() = default;
    // The monsters start asleep: they are made in their sleeping look and greet no one.
    virtual bool MonstersStartAsleep() const = 0;
    // A star takes the level's look before it makes its pictures (Star::look).
    virtual void DressStar(Star& star) = 0;
};

// Put-away listener: a mechanism that stops at once when its level is put away (the scene hidden or
// disposed, or its build refused), though the scene drops it only with the next build (the water stops
// its floating items).
class IPutAwayListener {
public:
    virtual ~IPutAwayListener() = default;
    virtual void LevelPutAway() = 0;
};

// Water: whether a point (with its radius) lies under the surface.
class IWaterVolume {
public:
    virtual ~IWaterVolume() = default;
    virtual bool Submerges(Vector point, float radius) const = 0;
};

// A bouncer as the flying candies see it: its two edges push a flying candy out. The bouncer keepers
// (below) hand theirs to the flying candies, in the order they were made.
class IBouncerBody {
public:
    using Edge = std::pair<Vector, Vector>;
    virtual ~IBouncerBody() = default;
    virtual std::array<Edge, 2> CollisionEdges() const = 0;
    virtual float Rotation() const = 0;  // degrees
    // Its regular update once: frozen flag, element update, mover, rotation and its own timer.
    virtual void UpdateOnce(float delta, bool frozen) = 0;
};

// Bouncer keeper: the mechanism of the level's bouncers, as the flying candies ask for them.
class IBouncerKeeper {
public:
    virtual ~IBouncerKeeper() = default;
    virtual std::vector<std::shared_ptr<IBouncerBody>> BouncerBodies() const = 0;
};

// Wing keeper: the mechanism of the flying candies. What takes a candy out of its formation (a hand, a
// lantern, a mouse, the ants) breaks its wings through it; a lost edible candy breaks them all, with
// feathers and sound unless it was lost off screen.
class IWingKeeper {
public:
    virtual ~IWingKeeper() = default;
    virtual void BreakWings(MechanismContext& context, CandyContext& candy, bool withEffect) = 0;
    virtual void BreakAllWings(MechanismContext& context, bool withEffect) = 0;
};

// Bomb keeper: the mechanism of the level's bombs. The scene's bomb contacts ask it whether a bomb has
// gone off and tell it when one does; a keeper answers only for its own bombs (false for the others).
// A hazard whose edges set bombs off (spikes, electrodes while on) hands them to it.
class IBombKeeper {
public:
    using Edge = std::pair<Vector, Vector>;
    virtual ~IBombKeeper() = default;
    virtual bool BombDetonated(const ICandyBomb& bomb) const = 0;
    virtual void MarkBombDetonated(ICandyBomb& bomb) = 0;
    // Every live bomb of the level whose square either edge crosses goes off now.
    virtual void DetonateBombsOnEdges(MechanismContext&, const std::array<Edge, 2>&, float) {}
};

// Looping sound owner: a mechanism whose moving things hum in a loop (electrodes, rockets). The loops
// fall silent while time is frozen and start again when it runs.
class ILoopingSoundOwner {
public:
    virtual ~ILoopingSoundOwner() = default;
    virtual void StopLoopingSounds(MechanismContext& context) = 0;
    virtual void RestartLoopingSounds(MechanismContext& context) = 0;
};

// Candy mouth: a mechanism that carries a candy in a mouth (the mice). The scene asks it which point it
// carries (that candy's gravity stays off, the ants and rockets leave it be) and makes it drop one.
class ICandyMouth {
public:
    virtual ~ICandyMouth() = default;
    // The point carried now; none.
    virtual const ConstrainedPoint* CarriedPoint() const = 0;
    // Drops the candy at `point` as when tapped, going back in: false when it does not carry it.
    virtual bool DropCandy(MechanismContext& context, const ConstrainedPoint& point) = 0;
};

// Hand keeper: the mechanism of the level's mechanical hands. The scene and the other mechanisms make a
// hand let go of a candy through it; a keeper answers only for its own hands.
class IHandKeeper {
public:
    virtual ~IHandKeeper() = default;
    // Whether the hand is holding a candy now.
    virtual bool IsHolding(const ICandyHand& hand) const = 0;
    // Every hand of this keeper that holds the point lets go of it quietly ("hand_drop" plays); a
    // bouncer's hit frees the candy only from a hand that caught it more than 0.1 s ago.
    virtual void DetachHandsForPoint(MechanismContext& context, ConstrainedPoint& point, bool bouncerHit) = 0;
};

// Snail keeper: the mechanism of the level's snails, which cling to candies and weigh them down.
class ISnailKeeper {
public:
    virtual ~ISnailKeeper() = default;
    // How many of its snails cling to the point now.
    virtual int ActiveSnailCount(const ConstrainedPoint& point) const = 0;
    // Its snails on the point fall off, the last first; the point's weight is left to the caller.
    virtual void DetachSnails(MechanismContext& context, ConstrainedPoint& point) = 0;
};

// Candy conveyor: a mechanism that carries candies along paths of its own (the ant trails). A holder
// that takes a candy (a hand, a mouse) makes it let go first.
class ICandyConveyor {
public:
    virtual ~ICandyConveyor() = default;
    // Every stretch forgets the candy; when it was being carried it drops ("ants_drop_candy") and its
    // gravity is as its other holders leave it.
    virtual void DetachCandyFromConveyor(MechanismContext& context, CandyContext& candy) = 0;
};

// Ghost: a level ghost whose bubble form may hold a candy. The scene finds the ghost owning a bubble
// through this role, so that a popped or lost bubble sends its ghost back to idle.
class IGhostBody {
public:
    virtual ~IGhostBody() = default;
    // The bubble of its current form while that form is a ghost bubble; none else.
    virtual const ICandyBubble* BubbleForm() const = 0;
    // Lets go of the bubble and goes back to its idle form.
    virtual void ReleaseBubble(ICandyBubble& bubble) = 0;
};

}  // namespace corvx
