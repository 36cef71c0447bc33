// Which repeats of a background picture a view touches, so that only those are drawn.
#pragma once

#include <cstdint>
#include <utility>

namespace corvx {

class BackgroundTiling {
public:
    // (first, last) indices of the repeats of a picture `size` long placed at origin, origin + size, ...
    // that touch the span of `length` from `start`; a span ending exactly on a border leaves the next
    // repeat out. A size that is not positive and finite gives (0, 0).
    static std::pair<int32_t, int32_t> GetSectionRange(float origin, float size, float start, float length);
    // Panels drawn below the first screen of a level `mapHeight` tall (1440 per screen).
    static int32_t ExtraPanelCount(float mapHeight);
};

}  // namespace corvx
