// The scene's pointer state: the gesture of each touch slot with its finger trace and cut segments, where
// the pointer last was (the click-to-cut highlight follows it), whether click-to-cut is on and whether a
// press began on the monster. The cutting itself acts on the ropes and stays with the scene.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ValueTypes.h"
#include "game/FingerCut.h"

namespace corvx {

class SceneInput {
public:
    static constexpr int PointerSlots = 5;

    // Every slot gets the finger trace the player chose.
    void InstallSelectedTraces();
    // Each slot's cut segments fade and its trace follows.
    void UpdatePointerGestureVisuals(float delta);
    void EndActiveFingerTraces();
    // Every slot forgets its gesture, as at the start of a level.
    void ResetGestures();

    std::vector<PointerGestureState> pointerGestures = std::vector<PointerGestureState>(PointerSlots);
    Vector lastPointerPosition;     // screen; the click-to-cut highlight follows it
    bool clickToCut = false;        // the player's click-to-cut setting, read when the scene is built
    bool easterEggPressed = false;  // a press began on the monster
};

}  // namespace corvx
