// The gesture state of a touch slot and the fading of its cut segments.
#include "game/FingerCut.h"

#include "physics/Mover.h"

namespace corvx {

void PointerGestureState::Begin(float x, float y, float worldX, float worldY) {
    // A second press during an active gesture changes nothing, so the trace distance stays
    // measured from the first one.
    if (active) return;
    active = true;
    current = previous = {x, y};
    start = {worldX, worldY};
    traceStarted = false;
}

bool PointerGestureState::Move(Vector& prev, float x, float y, float worldX, float worldY) {
    // Written before the active check, so the caller gets the last position even when the answer
    // is false.
    prev = current;
    if (!active) return false;
    previous = current;
    current = {x, y};
    if (trace) {
        if (!traceStarted) {
            const float dx = worldX - start.X;
            const float dy = worldY - start.Y;
            // Comparing squares avoids a root: a move of 6 by 8 units gives 36 + 64 = 100, which
            // reaches 10 * 10 and starts the trace.
            traceStarted = dx * dx + dy * dy >= TraceStartDistance * TraceStartDistance;
        }
        if (traceStarted) trace->Append(worldX, worldY);
    }
    return true;
}

void PointerGestureState::End() {
    active = false;
    if (traceStarted && trace) {
        trace->EndStroke();
        trace->RefreshSnapshot();
    }
    traceStarted = false;
}

void PointerGestureState::Reset() {
    End();
    current = previous = start = {};
    cuts.clear();
    if (trace) trace->Reset();
}

void PointerGestureState::UpdateVisuals(float delta) {
    // The index advances only when nothing is erased, since erasing moves the next segment into
    // position i.
    for (size_t i = 0; i < cuts.size();) {
        Mover::MoveVariableToTarget(cuts[i]->color.a, 0.0f, FingerCut::FadePerSecond, delta);
        if (cuts[i]->color.a == 0.0f) {
            cuts.erase(cuts.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    if (trace) trace->Update(delta);
}

}  // namespace corvx
