// The belt movement rule.
#include "mechanisms/transport/TransporterMovement.h"

#include <cmath>
#include <limits>
#include <ostream>

#include "core/ValueTypes.h"

namespace corvx {

namespace {

// Whole spans to wrap, held to 32 bits: a huge delta on a short belt would overflow the count.
int32_t WrapsFor(float overshoot, float span) {
    const float wraps = std::ceil(overshoot / span);
    constexpr float top = 2147483520.0f;  // the largest float below 2^31
    return static_cast<int32_t>(wraps > top ? top : wraps);
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const TransporterMovementResult& result) {
    return os << "(position=" << FormatFloat(result.position)
              << ",distance=" << FormatFloat(result.distanceToNearerEnd) << ",farHalf=" << result.farHalf
              << ",wraps=" << result.wrapCount << ")";
}

TransporterMovementResult TransporterMovement::Move(float position, float delta, float length, float margin) {
    float q = position - delta;
    const float span = length - 2 * margin;
    int32_t wraps = 0;
    if (span > 0 && std::isfinite(q) && std::isfinite(span)) {
        if (q < margin) {
            wraps = WrapsFor(margin - q, span);
            q = q + static_cast<float>(wraps) * span;
        } else if (q > length - margin) {
            wraps = -WrapsFor(q - (length - margin), span);
            q = q + static_cast<float>(wraps) * span;
        }
    }
    const bool farHalf = q >= length / 2;
    return {q, farHalf ? length - q : q, farHalf, wraps};
}

}  // namespace corvx
