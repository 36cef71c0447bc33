// The flight state of a candy that flies with wings in formation with a leader candy.
#pragma once

#include <memory>

#include "core/ValueTypes.h"
#include "platform/ISoundInstance.h"

namespace corvx {

class Animation;
class CandyContext;
class ICandyTube;

class CandyFlight {
public:
    // Breaks the wings of a flying candy: it stops flying and is no longer blocked. False when it was
    // not flying.
    bool TryBreak() {
        if (!isFlying) return false;
        isFlying = false;
        blocked = false;
        return true;
    }

    std::weak_ptr<CandyContext> leader;  // the candy it keeps its offset to
    std::shared_ptr<Animation> wings;
    std::shared_ptr<ISoundInstance> flapSound;  // the looped flap, or none
    bool blocked = false;
    bool needsResync = false;
    bool isFlying = false;
    Vector offset;  // from the leader, level units
    // The bamboo tube it last left; it is not caught by it again until clear of its holes.
    const ICandyTube* leftTube = nullptr;
};

}  // namespace corvx
