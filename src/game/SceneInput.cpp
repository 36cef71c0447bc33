// The touch slots' gestures: given the chosen trace, faded, ended and reset together.
#include "game/SceneInput.h"

#include "visual/traces/FingerTraceFactory.h"

namespace corvx {

void SceneInput::InstallSelectedTraces() {
    for (PointerGestureState& gesture : pointerGestures) gesture.trace = FingerTraceFactory::CreateSelected();
}

void SceneInput::UpdatePointerGestureVisuals(float delta) {
    for (PointerGestureState& gesture : pointerGestures) gesture.UpdateVisuals(delta);
}

void SceneInput::EndActiveFingerTraces() {
    for (PointerGestureState& gesture : pointerGestures) gesture.End();
}

void SceneInput::ResetGestures() {
    for (PointerGestureState& gesture : pointerGestures) gesture.Reset();
}

}  // namespace corvx
