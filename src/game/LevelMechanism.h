// What the scene step and the touch handlers ask of a level mechanism. Each mechanism's loader (found in the
// mechanism catalog by element name) registers its object with the scene (MechanismContext::AddMechanism);
// the scene then calls every registered mechanism, in registration order, in each phase of its step, for each
// touch and in each draw layer, handing it the MechanismContext: what a mechanism may see and change of the
// scene. A mechanism overrides only the phases it acts in; the rest do nothing. Beyond these calls a
// mechanism takes roles (MechanismRoles.h) by deriving from their interfaces too.
#pragma once

#include <cstdint>

#include "core/ValueTypes.h"
#include "game/SceneDrawLayer.h"

namespace corvx {

class MechanismContext;

// The places in one scene step (GameScene::StepLevel) where mechanisms act. The step runs the rows in
// the order they are listed here, each as one pass over the mechanisms in load order; the names say
// what of the scene's own step lies around them, and a numbered row runs before the next number. A
// family steps in the rows it needs and ignores the others; a new family picks the row whose place
// suits it (the same row as another family: after it when loaded later), or adds one here and calls it
// from the step.
enum class MechanismPhase : int32_t {
    // After the scene's elements, before its delayed calls and the finger traces.
    AfterElements1,
    AfterElements2,
    // After the finger traces, before the camera and the level clock.
    BeforeCamera1,
    BeforeCamera2,
    // Before the anchors and their ropes.
    BeforeRopes,
    // Right after the anchors and their ropes, before the link rope and the candies' points.
    AfterRopes,
    // After the candies' points and the monsters, before the stars.
    AfterMonsters1,
    AfterMonsters2,
    AfterMonsters3,
    // After the stars, before the mouths, eating and the off-screen check.
    AfterStars1,
    AfterStars2,
    AfterStars3,
    AfterStars4,
    AfterStars5,
    AfterStars6,
    AfterStars7,
    AfterStars8,
    AfterStars9,
    AfterStars10,
    AfterStars11,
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
    // What the mechanism asks of a tick and its frame against the level's work budget (game/LevelWork.h)
    // beyond the weights of its elements: what a level's settings build (its water) weighs here.
    virtual double SettingsWork() const { return 0; }
};

}  // namespace corvx
