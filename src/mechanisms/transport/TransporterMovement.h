// The movement rule of an item along a belt: where it lands after a step, how far it is from the nearer
// end, and how often it wrapped around from one end to the other.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace corvx {

struct TransporterMovementResult {
    float position = 0;             // along the belt, level units
    float distanceToNearerEnd = 0;  // level units
    bool farHalf = false;           // the position lies in the half away from the belt's start
    int32_t wrapCount = 0;          // 0: no wrap; positive: wrapped past the start, negative: past the end

    bool operator==(const TransporterMovementResult&) const = default;
};

// "(position=1.5,distance=1.5,farHalf=0,wraps=0)"
std::ostream& operator<<(std::ostream& os, const TransporterMovementResult& result);

class TransporterMovement {
public:
    // Moves `position` by `delta` (a positive delta moves toward the start point) on a belt of `length`
    // with `margin` at each end; past a margin the item wraps by whole spans of length - 2 margin. A span
    // that is not positive never wraps. Values that are not finite never wrap, and the wrap count is held
    // to 32 bits, so hostile belt figures give a defined answer.
    static TransporterMovementResult Move(float position, float delta, float length, float margin);
};

}  // namespace corvx
