// Which way two monsters greet each other: only when they sit side by side or one above the other.
#pragma once

#include <optional>
#include <utility>

#include "presentation/TargetAnimationState.h"

namespace corvx {

class ChatGreeting {
public:
    // The first monster's state and the second's; none for a diagonal placement or coinciding monsters.
    static std::optional<std::pair<TargetAnimationState, TargetAnimationState>> ResolveStates(float x1,
                                                                                              float y1,
                                                                                              float x2,
                                                                                              float y2);
};

}  // namespace corvx
