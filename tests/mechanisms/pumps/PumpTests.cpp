// The pump on its own: the flow's push by distance and side in both physics models, the dust's speed for
// a flow length, and the countdown from press to puff.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "mechanisms/pumps/Pump.h"
#include "physics/ActivePhysicsConstants.h"

namespace corvx {
namespace {

class PumpUnit : public ::testing::Test {
protected:
    void TearDown() override { ActivePhysicsConstants::Reset(); }
};

struct PushCase {
    const char* name;
    Vector candy;      // relative to the pump at (1000, 1000), which blows up (rotation 0)
    float expectedUp;  // the impulse's -y part
};

TEST_F(PumpUnit, ThePushFallsLinearlyWithDistanceAndOnlyInFrontOfTheMouth) {
    const Vector pump{1000, 1000};
    const Vector box{175, 175};
    const PushCase cases[] = {
        {"level with the pump", {0, 0}, 0},
        {"below the pump", {0, 40}, 0},
        {"just above the mouth", {0, -1}, 2 * 623.0f},
        {"half way", {0, -312}, 624},
        {"at the flow's length", {0, -624}, 0},
        {"beyond the flow and its box", {0, -624 - 88}, 0},
        {"off to the side within the box", {87, -312}, 624},
        {"off to the side beyond the box", {176, -312}, 0},
    };
    for (const PushCase& c : cases) {
        const Vector at{pump.X + c.candy.X, pump.Y + c.candy.Y};
        const Vector impulse = Pump::PushImpulse(pump, 0, box, at, {0, 0});
        EXPECT_NEAR(-impulse.Y, c.expectedUp, 0.01f) << c.name;
        EXPECT_NEAR(impulse.X, 0, 0.01f) << c.name;
    }
}

TEST_F(PumpUnit, ADesktopPumpMeasuresWithItsOwnBoxAMobileOneWithTheCandys) {
    const Vector pump{1000, 1000};
    const Vector box{175, 175};
    // 150 to the side: outside the pump's half box plus a point, inside it with a wide candy.
    const Vector at{1150, 700};
    EXPECT_NE(Pump::PushImpulse(pump, 0, box, at, {10, 10}).Y, 0);  // desktop: the pump's box decides
    ActivePhysicsConstants::Configure(true, false);
    EXPECT_EQ(Pump::PushImpulse(pump, 0, {171, 171}, at, {10, 10}).Y, 0);
    EXPECT_LT(Pump::PushImpulse(pump, 0, {171, 171}, at, {150, 150}).Y, 0);
}

TEST_F(PumpUnit, ATurnedPumpBlowsAlongItsTurn) {
    // Rotation 90 degrees (angle 0 in the level): it blows toward +x.
    const float quarter = 3.1415927f / 2;
    const Vector impulse = Pump::PushImpulse({1000, 1000}, quarter, {175, 175}, {1312, 1000}, {0, 0});
    EXPECT_NEAR(impulse.X, 624, 0.5f);
    EXPECT_NEAR(impulse.Y, 0, 0.5f);
    EXPECT_EQ(Pump::PushImpulse({1000, 1000}, quarter, {175, 175}, {688, 1000}, {0, 0}).X, 0);
}

TEST_F(PumpUnit, TheDustTravelsTheFlowLengthOverItsLife) {
    // 36 frames each keeping nine tenths of the speed: the distance is speed/60 × 9 × (1 − 0.9^36).
    const float speed = PumpDirt::SpeedForFlowLength(544);
    float travelled = 0, v = speed;
    for (int frame = 0; frame < 36; ++frame) {
        v *= 0.9f;
        travelled += v / 60;
    }
    EXPECT_NEAR(travelled, 544, 1.0f);
    EXPECT_EQ(PumpDirt::SpeedForFlowLength(-10), 0);
}

TEST_F(PumpUnit, APressArmsThePumpWhichBlowsOnceOnTheFourthStep) {
    auto pump = std::make_shared<Pump>();
    pump->InitAt({500, 500}, 90, nullptr);
    pump->Update(0.016f);  // the first placement
    EXPECT_FALSE(pump->TryArm({500 + 200, 500}, 1));
    ASSERT_TRUE(pump->TryArm({500, 500}, 1));
    EXPECT_EQ(pump->touchIndex, 1);
    int fired = 0, firedAt = -1;
    for (int step = 1; step <= 10; ++step) {
        if (step == 2) pump->TryArm({510, 490}, 2);  // a second press within the delay: still one puff
        if (pump->StepCountdown(0.016f)) {
            ++fired;
            firedAt = step;
        }
    }
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(firedAt, 5);  // re-armed at step 2: its fourth step
    EXPECT_EQ(pump->fireCountdown, 0);
    ASSERT_TRUE(pump->TryArm({500, 500}, 1));
    int step = 0;
    while (!pump->StepCountdown(0.016f) && step < 10) ++step;
    EXPECT_EQ(step + 1, 4);
}

}  // namespace
}  // namespace corvx
