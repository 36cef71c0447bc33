// The ghost a bubble belongs to: a ghost's bubble form is a bubble of this family, and the ghost is found
// among the level's mechanisms by its role (IGhostBody), never by its class.
#pragma once

#include <memory>

namespace corvx {

class ICandyBubble;
class IGhostBody;
class MechanismContext;

// The ghost whose ghost-bubble form is this bubble; none.
std::shared_ptr<IGhostBody> GhostForBubble(const MechanismContext& context, const ICandyBubble* bubble);
// The ghost of the bubble (if any) lets go of it.
void ReleaseGhostForBubble(MechanismContext& context, ICandyBubble* bubble);

}  // namespace corvx
