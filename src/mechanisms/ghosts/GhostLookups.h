// Finding a level's ghosts by what they hold, for the ghosts and the families that meet them (bubbles,
// discs): the ghost whose bubble form wraps a candy, and the point a ghost's grab form ties its rope to.
// The ghosts are found among the level's mechanisms by their role (IGhostBody).
#pragma once

#include <memory>

#include "core/ValueTypes.h"

namespace corvx {

class ConstrainedPoint;
class ICandyBubble;
class IGhostBody;
class MechanismContext;

// The ghost whose ghost-bubble form is this bubble; none.
std::shared_ptr<IGhostBody> GhostForBubble(const MechanismContext& context, const ICandyBubble* bubble);
// The ghost of the bubble (if any) lets go of it.
void ReleaseGhostForBubble(MechanismContext& context, ICandyBubble* bubble);
// Where a ghost's grab form hangs its rope: the nearest active split half, else the main candy's point;
// none without candies.
std::shared_ptr<ConstrainedPoint> GhostRopeAnchor(const MechanismContext& context, Vector world);

}  // namespace corvx
