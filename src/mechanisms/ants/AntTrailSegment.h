// A straight stretch of ant trail as the ants' carrying sees it: whether it may take a candy, its band
// and the point of it nearest to a candy. The trails' stretches implement it.
#pragma once

#include "core/ValueTypes.h"
#include "game/MechanismLinks.h"

namespace corvx {

class IAntTrailSegment : public IAntCarrier {
public:
    // Ants may take a candy here.
    virtual bool IsActive() const = 0;
    // Within the half-width of the line and projecting inside it (extended by the half-width at both
    // ends when loose).
    virtual bool ContainsPoint(Vector point, bool loose) const = 0;
    // The nearest point of the stretch to `point`, clamped to its ends.
    virtual Vector NearestPointTo(Vector point) const = 0;
};

}  // namespace corvx
