// Tests of the level model switch and the constants that depend on it.
#include "physics/ActivePhysicsConstants.h"

#include <gtest/gtest.h>

namespace corvx {
namespace {

// Switches a process-wide physics model and reads back the values that hang on it. Configure takes
// two flags, mobile and rocket, and the static getters answer from that shared state, so each
// check follows the last Configure or Reset. TearDown resets after each test, which lets the next
// one start on the desktop model however the last one ended.
class ActivePhysicsConstantsTest : public ::testing::Test {
protected:
    void TearDown() override { ActivePhysicsConstants::Reset(); }
};

TEST_F(ActivePhysicsConstantsTest, RocketVariantNeedsTheMobileModel) {
    // The rocket flag alone changes nothing: without the mobile flag both getters stay false.
    ActivePhysicsConstants::Configure(false, true);
    EXPECT_FALSE(ActivePhysicsConstants::UseMobilePhysicsModel());
    EXPECT_FALSE(ActivePhysicsConstants::UseOrlenwyRocketPhysics());
    ActivePhysicsConstants::Configure(true, true);
    EXPECT_TRUE(ActivePhysicsConstants::UseOrlenwyRocketPhysics());
    ActivePhysicsConstants::Reset();
    EXPECT_FALSE(ActivePhysicsConstants::UseMobilePhysicsModel());
    EXPECT_FALSE(ActivePhysicsConstants::UseOrlenwyRocketPhysics());
}

TEST_F(ActivePhysicsConstantsTest, ConstantsFollowTheModel) {
    struct Values {
        float moverScale, bubbleY, catchWidth, bodyScale, exhaust;
        int drawPts;
        bool relaxInFlight, popsBubble;
    };
    // Between the two mobile rows only the rocket values move, such as the catch width from 208.8
    // to 232.7. Mover scale, bubble impulse and buffer size follow the mobile flag alone.
    const struct {
        bool mobile, rocket;
        Values expected;
    } cases[] = {
        {false, false, {3.3f, -40.0f, 214.8f, 0.7f, 1.0f, 176, true, false}},
        {true, false, {3.0f, -54.0f, 208.8f, 0.7f, 1.0f, 200, true, false}},
        {true, true, {3.0f, -54.0f, 232.7f, 0.71f, 2.0f, 200, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mobile " << c.mobile << ", rocket " << c.rocket);
        ActivePhysicsConstants::Configure(c.mobile, c.rocket);
        EXPECT_EQ(ActivePhysicsConstants::MoverSpeedScale(), c.expected.moverScale);
        EXPECT_EQ(ActivePhysicsConstants::BubbleImpulseY(), c.expected.bubbleY);
        EXPECT_EQ(ActivePhysicsConstants::RocketCatchBoxWidth(), c.expected.catchWidth);
        EXPECT_EQ(ActivePhysicsConstants::RocketBodyScale(), c.expected.bodyScale);
        EXPECT_EQ(ActivePhysicsConstants::RocketExhaustSpeedFloor(), c.expected.exhaust);
        EXPECT_EQ(ActivePhysicsConstants::DrawPtsBufferSize(), c.expected.drawPts);
        EXPECT_EQ(ActivePhysicsConstants::RocketRelaxDuringFlight(), c.expected.relaxInFlight);
        EXPECT_EQ(ActivePhysicsConstants::RocketBindPopsCandyBubble(), c.expected.popsBubble);
    }
}

TEST_F(ActivePhysicsConstantsTest, CollisionWidthsByModelSizeAndToggle) {
    // No Configure comes first, so these are the desktop widths.
    EXPECT_EQ(ActivePhysicsConstants::BouncerCollisionWidth(false), 194.0f);
    EXPECT_EQ(ActivePhysicsConstants::BouncerCollisionWidth(true), 302.0f);
    EXPECT_EQ(ActivePhysicsConstants::SpikesCollisionLineWidth(false, 1), 212.0f);
    EXPECT_EQ(ActivePhysicsConstants::SpikesCollisionLineWidth(true, 4), 559.0f);
    // Sizes outside 1..4 are clamped, also at the ends of the int range.
    EXPECT_EQ(ActivePhysicsConstants::SpikesCollisionLineWidth(false, 0), 212.0f);
    // The lowest int, written as a subtraction because 2147483648 does not fit an int literal.
    // Clamping has to come before any size - 1, which would overflow here.
    EXPECT_EQ(ActivePhysicsConstants::SpikesCollisionLineWidth(false, -2147483647 - 1), 212.0f);
    EXPECT_EQ(ActivePhysicsConstants::SpikesCollisionLineWidth(false, 9), 566.0f);

    ActivePhysicsConstants::Configure(true, false);
    EXPECT_EQ(ActivePhysicsConstants::BouncerCollisionWidth(false), 140.0f);
    EXPECT_EQ(ActivePhysicsConstants::BouncerCollisionWidth(true), 240.0f);
    // Mobile widths are a base times a scale of 3, here 106 * 3 = 318.
    EXPECT_EQ(ActivePhysicsConstants::SpikesCollisionLineWidth(false, 2), 106.0f * 3.0f);
    EXPECT_EQ(ActivePhysicsConstants::SpikesCollisionLineWidth(true, 2), 118.0f * 3.0f);
}

}  // namespace
}  // namespace corvx
