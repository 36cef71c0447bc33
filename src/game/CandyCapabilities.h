// The sixteen interactions a candy-like body takes part in, and the candy's shared preset; a family
// whose bodies hang and ride like candies keeps its own preset, made from bits (FromBits).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace corvx {

struct CandyCapabilities {
    bool CanCollectStars = false;
    bool CanOpenMouth = false;
    bool CanBeEaten = false;
    bool CanLoseLevelWhenOffScreen = false;
    bool CanBeGrabbedBySpider = false;
    bool CanBeGrabbedByMouse = false;
    bool CanBeGrabbedByHand = false;
    bool CanEnterLantern = false;
    bool CanEnterTransport = false;
    bool CanBindRocket = false;
    bool CanAttachAnts = false;
    bool CanCollideWithCandyBodies = false;
    bool CanBeBrokenByHazards = false;
    bool CanFloatInWater = false;
    bool CanBeDraggedBySnail = false;
    bool CanRotateWithRopes = false;

    // The candy's preset: every flag set; shared and immutable.
    static const std::shared_ptr<const CandyCapabilities>& Candy();
    // The capabilities whose flags are the bits (the first flag lowest, as Bits gives them).
    static std::shared_ptr<const CandyCapabilities> FromBits(unsigned bits);

    bool operator==(const CandyCapabilities&) const = default;
    // "CandyCapabilities { CanCollectStars = True, ..., CanRotateWithRopes = False }"
    std::string ToString() const;
    // The sixteen flags as bits, first flag lowest: equal capabilities give equal bits.
    unsigned Bits() const;
};

}  // namespace corvx

template <>
struct std::hash<corvx::CandyCapabilities> {
    std::size_t operator()(const corvx::CandyCapabilities& c) const noexcept { return c.Bits(); }
};
