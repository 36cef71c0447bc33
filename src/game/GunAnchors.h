// The player's hands on the rope anchors: a tap that fires a gun's rope at the candy, the gun's aim and
// cup each step, the drag of an anchor along its rail and the turning of an anchor's wheel.
#pragma once

#include <memory>
#include <vector>

#include "core/ValueTypes.h"

namespace corvx {

class CandyBody;
class CandyContext;
class Grab;
class RopeRegistry;

class GunAnchors {
public:
    // The anchors' part of a press: a gun fires at the first candy while it is in play, else a rail
    // anchor's grip starts its drag. True when the press was taken.
    static bool TouchDown(Vector world, int slot, const std::vector<std::shared_ptr<CandyContext>>& candies,
                          const std::vector<std::shared_ptr<Grab>>& grabs, RopeRegistry* ropes);
    // Fires the first unfired gun (in anchor order) whose 150 x 150 square holds `world` and that has a
    // body to aim at (`AimedBody`): a rope from the gun to that body's point, max(distance - 105, 105)
    // long (90 on the mobile model), registered with the gun; sound "gun" and one more
    // "PREFS_ROPES_SHOOT". Nothing while the candy is held in a lantern. True when a gun fired.
    static bool TryFire(Vector world, const std::vector<std::shared_ptr<Grab>>& grabs,
                        const CandyContext& main, RopeRegistry& ropes);
    // Each step: an unfired gun aims its barrel at its body; a fired gun's cup sits on it and turns with it.
    static void Track(Grab& grab, const CandyContext* main);
    // What a gun on `grab` aims at: the first candy while it is whole and in play; while it is split, the
    // half the anchor belongs to (the left one for part "L"); none otherwise.
    static const CandyBody* AimedBody(const Grab& grab, const CandyContext* main);
};

class RailAnchors {
public:
    // The first anchor (in list order) whose wheel's or rail's grip square holds `world` starts being
    // turned or dragged by the slot (an anchor's wheel before its rail). True then.
    static bool TryBeginDrag(Vector world, int slot, const std::vector<std::shared_ptr<Grab>>& grabs);
    // The wheel the slot turns reels its rope; the anchor the slot drags follows `world` along its
    // rail, its rope's head and circle with it. True when the slot turns or drags one.
    static bool DragTo(Vector world, int slot, const std::vector<std::shared_ptr<Grab>>& grabs);
    // The slot lets go of what it turns or drags.
    static void EndDrag(int slot, const std::vector<std::shared_ptr<Grab>>& grabs);
};

}  // namespace corvx
