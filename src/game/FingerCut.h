// One pointer's swipe: the short cut segments it leaves behind (FingerCut, each cutting for 0.1 s) and
// the gesture state of a touch slot (PointerGestureState) that makes them.
#pragma once

#include <memory>
#include <vector>

#include "core/FrameworkTypes.h"
#include "core/ValueTypes.h"
#include "visual/traces/FingerTrace.h"

namespace corvx {

// One segment of a swipe, in world units. Its alpha is its remaining life: it fades to 0 at
// FadePerSecond, and the segment is dropped once it reaches 0.
class FingerCut : public FrameworkTypes {
public:
    static constexpr float Width = 5.0f;
    static constexpr float FadePerSecond = 10.0f;

    FingerCut() = default;
    FingerCut(Vector from, Vector to) : start(from), end(to) {}

    float startSize = Width;
    float endSize = Width;
    Vector start;
    Vector end;
    RGBAColor color{1, 1, 1, 1};
};

// The gesture of one touch slot (the scene keeps five).
class PointerGestureState {
public:
    // World units a pointer must move from where it went down before its trace starts.
    static constexpr float TraceStartDistance = 10.0f;

    // Starts a gesture unless one is active; screen and world positions.
    void Begin(float x, float y, float worldX, float worldY);
    // `previous` receives the current screen position before the move. False when no gesture is active.
    bool Move(Vector& previous, float x, float y, float worldX, float worldY);
    void End();
    // End, and forget positions, cut segments and the trace's points.
    void Reset();
    // Fades the cut segments (dropping spent ones) and advances the trace.
    void UpdateVisuals(float delta);

    // Kept as the game has always had it: segments outlive the gesture, so a segment made just before
    // the pointer lifts can still cut during the next gesture of the same slot.
    std::vector<std::shared_ptr<FingerCut>> cuts;  // oldest first; each cuts while its alpha is above 0
    std::shared_ptr<FingerTrace> trace;            // none: nothing is drawn for this slot
    bool active = false;
    bool traceStarted = false;
    Vector current;   // screen
    Vector previous;  // screen
    Vector start;     // world, where the gesture began
};

}  // namespace corvx
