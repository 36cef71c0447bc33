// The model-dependent collision widths of bouncers and spikes.
#include "physics/ActivePhysicsConstants.h"

#include <algorithm>

#include "core/ProcessSlots.h"

namespace corvx {

float ActivePhysicsConstants::BouncerCollisionWidth(bool wide) {
    if (wide) return Pick(302.0f, 240.0f);
    return Pick(194.0f, 140.0f);
}

float ActivePhysicsConstants::SpikesCollisionLineWidth(bool toggled, int size) {
    static constexpr float kDesktop[4] = {212, 333, 453, 566};
    static constexpr float kDesktopToggled[4] = {202, 319, 444, 559};
    // Mobile widths are in level units and scale by 3 like every level coordinate.
    static constexpr float kMobile[4] = {68, 106, 146, 181};
    static constexpr float kMobileToggled[4] = {68, 118, 142, 178};
    int index = std::clamp(size, 1, 4) - 1;
    if (useMobilePhysicsModel) return (toggled ? kMobileToggled : kMobile)[index] * 3.0f;
    return (toggled ? kDesktopToggled : kDesktop)[index];
}

namespace {
// Emptied again by ProcessState::Reset.
[[maybe_unused]] const bool slotsRegistered = ProcessSlots::Register(
    "ActivePhysicsConstants", ProcessSlots::Phase::State, &ActivePhysicsConstants::Reset);
}  // namespace

}  // namespace corvx
