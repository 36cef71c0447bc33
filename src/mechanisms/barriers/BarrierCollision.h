// The barrier hit test that bouncers and spikes run against a candy: does either of the barrier's two
// lines cross the square around the candy's point, or (when sweeping) did the point's last move cross one.
#pragma once

#include <utility>

#include "core/ValueTypes.h"

namespace corvx {

// A straight stretch of a barrier, from first to second, world units.
using BarrierSegment = std::pair<Vector, Vector>;

class BarrierCollision {
public:
    // True when segment 1, else segment 2, crosses the square of side 2 radius centred on `position`
    // (touching counts); otherwise, with `sweep`, when the move from `previous` to `position` crosses
    // segment 1 or segment 2. A previous position still undefined (MathHelper::VectUndefined) sweeps
    // nothing.
    static bool Hits(bool sweep, const BarrierSegment& segment1, const BarrierSegment& segment2,
                     Vector position, Vector previous, float radius);
};

}  // namespace corvx
