// Where a ghost's grab form ties its rope: the candy point nearest the ghost.
#pragma once

#include <memory>

#include "core/ValueTypes.h"

namespace corvx {

class ConstrainedPoint;
class MechanismContext;

// Where a ghost's grab form hangs its rope: the nearest active split half, else the main candy's point;
// none without candies.
std::shared_ptr<ConstrainedPoint> GhostRopeAnchor(const MechanismContext& context, Vector world);

}  // namespace corvx
