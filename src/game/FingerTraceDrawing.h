// The finger traces of the scene's pointer gestures, drawn over the level in world units.
#pragma once

#include <vector>

namespace corvx {

class PointerGestureState;

// Each gesture's trace in slot order; a slot without a trace draws nothing. The renderer is left in
// opaque white with blend (1, 771), as every trace style leaves it.
void DrawFingerTraces(const std::vector<PointerGestureState>& gestures);

}  // namespace corvx
