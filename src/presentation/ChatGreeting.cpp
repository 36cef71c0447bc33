// Greeting directions from the two monsters' positions.
#include "presentation/ChatGreeting.h"

#include <cmath>

namespace corvx {

namespace {
// One axis must dominate the other by this factor for a greeting to have a direction.
constexpr float DominantAxisRatio = 2.5f;
}  // namespace

std::optional<std::pair<TargetAnimationState, TargetAnimationState>> ChatGreeting::ResolveStates(float x1,
                                                                                                 float y1,
                                                                                                 float x2,
                                                                                                 float y2) {
    const float dx = std::fabs(x1 - x2);
    const float dy = std::fabs(y1 - y2);
    const bool horizontal = dx >= DominantAxisRatio * dy;
    const bool vertical = dy >= DominantAxisRatio * dx;
    if (horizontal == vertical) return std::nullopt;
    using S = TargetAnimationState;
    if (horizontal)
        return x1 > x2 ? std::pair(S::GreetLeft, S::GreetRight) : std::pair(S::GreetRight, S::GreetLeft);
    return y1 > y2 ? std::pair(S::GreetUp, S::GreetDown) : std::pair(S::GreetDown, S::GreetUp);
}

}  // namespace corvx
