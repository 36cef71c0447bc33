// Finding a bubble's ghost through the ghost role.
#include "mechanisms/bubbles/BubbleGhosts.h"

#include "game/MechanismContext.h"
#include "game/MechanismRoles.h"

namespace corvx {

// Matches a bubble to its ghost by comparing addresses with each ghost's bubble form, so a null
// bubble or one that is no ghost's form finds none and its release does nothing.
std::shared_ptr<IGhostBody> GhostForBubble(const MechanismContext& context, const ICandyBubble* bubble) {
    if (!bubble) return nullptr;
    for (const auto& ghost : context.InRole<IGhostBody>())
        if (ghost->BubbleForm() == bubble) return ghost;
    return nullptr;
}

void ReleaseGhostForBubble(MechanismContext& context, ICandyBubble* bubble) {
    if (const auto ghost = GhostForBubble(context, bubble)) ghost->ReleaseBubble(*bubble);
}

}  // namespace corvx
