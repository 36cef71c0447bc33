// Where a candy is in its life, and why it left play.
#pragma once

#include <cstdint>
#include <string_view>

namespace corvx {

enum class CandyPresence : int32_t {
    Present = 0,
    Hidden = 1,  // inside a bamboo tube or a teleport hat
    Removed = 2,
    Split = 3,
};

enum class CandyRemovalReason : int32_t {
    Eaten = 0,
    Hazard = 1,
    Spider = 2,
    OffScreen = 3,
};

// The member names ("Present", "Eaten"); empty for a value outside the enumeration.
std::string_view ToString(CandyPresence presence);
std::string_view ToString(CandyRemovalReason reason);

}  // namespace corvx
