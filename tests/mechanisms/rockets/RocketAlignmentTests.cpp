// A rocket on a taut rope turns across it, toward the nearer side, at ninety degrees a second.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "mechanisms/rockets/RocketMechanism.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"

namespace corvx {
namespace {

TEST(RocketAlignment, ARocketTurnsAcrossItsRopeTowardTheNearerSideAtNinetyDegreesASecond) {
    // The rope hangs straight down from its anchor, so the two sides across it are 0 and 180 degrees
    // (less the rocket's own rotation).
    auto tail = std::make_shared<ConstrainedPoint>();
    tail->pos = tail->prevPos = {100, 300};
    Bungee rope;
    rope.InitWithHeadAtXYTailAtTXTYandLength(nullptr, 100, 100, tail, 100, 300, 200);
    struct Case {
        float rotation, angle, delta, expected;
    };
    const std::vector<Case> cases{
        {0, 10, 0.016f, 10 - 1.44f},     // toward 0
        {0, 170, 0.016f, 170 + 1.44f},   // toward 180
        {0, -20, 0.016f, 340 + 1.44f},   // normalised to 340 first, then toward 360
        {0, 90, 0.016f, 90 + 1.44f},     // equally near: the second side
        {0, 5, 1.0f, 0},                 // stops at the side, never past it
        {90, 260, 0.016f, 260 + 1.44f},  // rotated by 90: the sides are -90 (270) and 90
        {90, 100, 0.016f, 100 - 1.44f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(RocketMechanism::AlignAngleToRope(c.rotation, c.angle, rope, c.delta), c.expected, 1e-3f)
            << "rotation " << c.rotation << ", angle " << c.angle << ", delta " << c.delta;
    }
}

}  // namespace
}  // namespace corvx
