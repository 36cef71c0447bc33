// How a rope anchor moves: the base of the motion kinds, with its one decision, and the motion of an
// anchor that does not move by itself.
#pragma once

#include "core/FrameworkTypes.h"

namespace corvx {

class AnchorMotion : public FrameworkTypes {
public:
    // A fixed anchor: a turning disc it lies on takes it along. Only StaticMotion answers true.
    virtual bool FollowsPlatform() const { return false; }
};

// The anchor does not move by itself.
class StaticMotion : public AnchorMotion {
public:
    bool FollowsPlatform() const override { return true; }
};

}  // namespace corvx
