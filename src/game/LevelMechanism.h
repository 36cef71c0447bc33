// What the scene step and the touch handlers ask of a level mechanism (bubbles, pumps, rockets, discs,
// spikes, ...). Each mechanism's loader (found in the mechanism catalog by element name) registers its
// object with the scene (MechanismContext::AddMechanism); the scene then calls every registered
// mechanism, in registration order, in each phase of its step, for each touch and in each draw layer,
// handing it the MechanismContext: what a mechanism may see and change of the scene. A mechanism
// overrides only the phases it acts in; the rest do nothing. Beyond these calls a mechanism takes roles
// (MechanismRoles.h) by deriving from their interfaces too.
#pragma once

#include <cstdint>

#include "core/ValueTypes.h"
#include "game/SceneDrawLayer.h"

namespace corvx {

class MechanismContext;

// The phases of one scene step in which mechanisms act, in the order the step runs them.
enum class MechanismPhase : int32_t {
    TimeFreezeVisuals = 0,  // pause switchers, the freeze wave, bubble and wing sync
    Effects = 1,            // pollen and the gravity switch's earth pictures
    Water = 2,              // the water surface, splashes and underwater checks
    NightLighting = 3,      // light emitter physics and star lighting
    Conveyors = 4,          // belts
    Bubbles = 5,
    Ghosts = 6,
    PumpsAndTubes = 7,  // pumps, bamboo tubes
    Hands = 8,          // mechanical hands
    Movers = 9,         // steam tubes, lanterns, discs and wheels, mice, teleport hats, rockets
    Hazards = 10,       // axes, bombs, barriers, spikes, bouncers
    Buoyancy = 11,      // the water level and what floats in it
    Carriers = 12,      // snails, bubble lift, rocket damping
    RopeRiders = 13,    // right after the anchors and their ropes: spiders crawl, suction mounts stick
    AntTrails = 14,     // right after the conveyors: the ants walk and take, hand on or drop candies
    AntCarry = 15,      // right after the carriers: the ants place the candies they carry
    // Right after the bouncers pushed the flying candies out (BouncerPush): the bombs' and axes'
    // contacts.
    HazardContacts = 16,
    // Right after the time freeze's pictures: the flying candies' wings flap unless time is frozen.
    FlyingCandyWings = 17,
    // Before the anchors and their ropes: the flying candies keep formation with their leaders.
    FlyingCandies = 18,
    // Right after the hazards, before their contacts: the bouncers push flying candies out.
    BouncerPush = 19,
};

// What a touch did to a mechanism.
enum class MechanismTouch : int32_t {
    Declined = 0,  // the touch goes on to the next mechanism and to the cutting
    Consumed = 1,  // the touch ends here: no gesture begins and nothing is cut
    // Only after the gesture began (a conveyor belt dragged): the gesture ends again at once.
    ConsumedEndingGesture = 2,
};

class ILevelMechanism {
public:
    virtual ~ILevelMechanism() = default;

    // One phase of the scene step; delta is the fixed step in seconds.
    virtual void Step(MechanismContext& context, MechanismPhase phase, float delta) {
        (void)context;
        (void)phase;
        (void)delta;
    }

    // A press, before the slot's gesture begins (switches, water, mice, rockets, snails, bubbles).
    virtual MechanismTouch TouchDownBeforeGesture(MechanismContext& context, Vector world, int32_t index) {
        (void)context;
        (void)world;
        (void)index;
        return MechanismTouch::Declined;
    }
    // A press after the gesture began (spikes, pumps, guns, tubes, hands, lanterns, discs, ghosts,
    // wheels, rails, belts).
    virtual MechanismTouch TouchDownAfterGesture(MechanismContext& context, Vector world, int32_t index) {
        (void)context;
        (void)world;
        (void)index;
        return MechanismTouch::Declined;
    }
    // A move of a pressed slot; Consumed when the mechanism drags with it (nothing is cut).
    virtual MechanismTouch TouchMove(MechanismContext& context, Vector world, int32_t index) {
        (void)context;
        (void)world;
        (void)index;
        return MechanismTouch::Declined;
    }
    virtual void TouchUp(MechanismContext& context, Vector world, int32_t index) {
        (void)context;
        (void)world;
        (void)index;
    }
    // The level ended: let go of every slot the mechanism holds.
    virtual void CancelTouches(MechanismContext& context) { (void)context; }
    // Whether the click-to-cut highlight is kept off at this world point (a control lies under it).
    virtual bool SuppressesRopeHighlight(const MechanismContext& context, Vector world) const {
        (void)context;
        (void)world;
        return false;
    }

    // Draws the mechanism's part of one layer of the frame; the default draws nothing. (Not named Draw:
    // a mechanism that is also an element keeps its element Draw() unambiguous.)
    virtual void DrawLayer(MechanismContext& context, SceneDrawLayer layer) {
        (void)context;
        (void)layer;
    }
    // A mechanical hand that holds a candy now (its claw and fingers are drawn around the candy).
    virtual bool HoldsCandy() const { return false; }
};

}  // namespace corvx
