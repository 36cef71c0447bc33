// Draws the trails the player's swipes leave, one per touch slot.
#include "game/FingerTraceDrawing.h"

#include "game/FingerCut.h"
#include "visual/traces/FingerTrace.h"

namespace corvx {

void DrawFingerTraces(const std::vector<PointerGestureState>& gestures) {
    for (const PointerGestureState& gesture : gestures)
        if (gesture.trace) gesture.trace->Draw();
}

}  // namespace corvx
