// What the scene's level build calls in the mechanisms that it makes itself rather than through an
// element loader: the rising water and the level's gravity. The mechanisms implement these interfaces
// and are handed to the scene through LevelMechanismServices when the game is put together; until then
// the scene keeps the level's gravity itself and has no water.
#pragma once

#include <functional>
#include <memory>

#include "core/ValueTypes.h"

namespace corvx {

class IWaterElement {
public:
    virtual ~IWaterElement() = default;
    // World position of the water's left edge and its surface.
    virtual void SetPosition(float x, float surfaceY) = 0;
    // Stops its floating items and marks it ending; then the scene drops it.
    virtual void End() = 0;
};

class IGravityState {
public:
    virtual ~IGravityState() = default;
    // Forgets the previous level's buttons and earth pictures.
    virtual void BeginLoad() = 0;
    // The level's gravity in world units per second squared, y downward.
    virtual void SetLevelGravity(Vector gravity) = 0;
    virtual Vector LevelGravity() const = 0;
    // Takes the gravity buttons out of the scene when a level is hidden.
    virtual void RemoveButtonsFrom(BaseElement& scene) = 0;
};

class BaseElement;
class ConstrainedPoint;
class MechanicalHand;
class Rocket;

// The mechanisms that hold a candy and must let go of it when the candy leaves play. The scene calls
// them from its removal protocol; each does nothing for a point it does not hold.
class ICandyHolders {
public:
    virtual ~ICandyHolders() = default;
    // The hand's claw lets go of the point and the hand plays its release.
    virtual void ReleaseDetachedHand(MechanicalHand& hand, ConstrainedPoint& point) = 0;
    virtual void DetachSnailsForPoint(ConstrainedPoint& point) = 0;
    virtual void DropMouseCandyForPoint(ConstrainedPoint& point) = 0;
    // The rocket flies off on its own (state 3) with its exhaust stopped.
    virtual void StopRocketForRemoval(Rocket& rocket) = 0;
    // A lantern forgets a capture of the point that has not happened yet.
    virtual void CancelLanternCaptureForRemoval(ConstrainedPoint& point) = 0;
    // Sound of the ants letting a candy fall.
    virtual void AntsDroppedCandy() = 0;
};

struct LevelMechanismServices {
    // (width, height) in world units -> the water, or none when it cannot be made.
    std::function<std::shared_ptr<IWaterElement>(float width, float height)> createWater;
    // None: the scene's own record of the level's gravity.
    std::shared_ptr<IGravityState> gravity;
    // None: no mechanism holds candies yet.
    std::shared_ptr<ICandyHolders> candyHolders;
};

}  // namespace corvx
