// The bamboo tube on its own: where its holes lie as it turns, the tap and drag zones, the snap of a drag
// to a quarter turn, the catch test and the throw out of the exit.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "mechanisms/bamboo/BambooTube.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/ConstrainedPoint.h"

namespace corvx {
namespace {

// Shared set-up for tubes centred on (1000, 1000) at scale 3. No scene runs here: each test hands
// the tube its presses, time steps and candies directly.
class BambooTubeUnit : public ::testing::Test {
protected:
    // Configure changes shared constants, not one tube, so they are put back even after a failed
    // test; otherwise the catch radius of 75 would leak into tests that expect 52.5.
    void TearDown() override { ActivePhysicsConstants::Reset(); }

    static std::shared_ptr<BambooTube> Tube(float angle = 0) {
        auto tube = std::make_shared<BambooTube>();
        tube->InitWithPositionAngle(1000, 1000, angle, 3, nullptr);
        return tube;
    }
    // Steps the tube until its turn ends, but gives up after 100 steps (1.6 seconds), so a turn
    // that never ends fails the caller's checks instead of hanging the run.
    static void Turn(BambooTube& tube) {
        for (int i = 0; i < 100 && tube.turning; ++i) tube.Update(0.016f);
    }
};

void ExpectNear(Vector actual, Vector expected) {
    EXPECT_NEAR(actual.X, expected.X, 1e-2f);
    EXPECT_NEAR(actual.Y, expected.Y, 1e-2f);
}

TEST_F(BambooTubeUnit, TheHolesFollowTheAngle) {
    // Side 225: the holes lie 112.5 from the centre; at 0 degrees up and right.
    struct Case {
        float angle;
        Vector a, b;
    };
    // Y grows downward, so 887.5 is above the centre. A quarter turn of +90 is clockwise on
    // screen: hole A moves from the top to the right, where hole B was.
    const Case cases[] = {{0, {1000, 887.5f}, {1112.5f, 1000}},
                          {90, {1112.5f, 1000}, {1000, 1112.5f}},
                          {180, {1000, 1112.5f}, {887.5f, 1000}},
                          {-90, {887.5f, 1000}, {1000, 887.5f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        const auto tube = Tube(c.angle);
        EXPECT_FLOAT_EQ(tube->Width(), 225);
        ExpectNear(tube->holeA, c.a);
        ExpectNear(tube->holeB, c.b);
    }
}

TEST_F(BambooTubeUnit, ATapInTheMiddleTurnsAQuarterAndLeavesThePressFree) {
    const auto tube = Tube();
    // The press starts the turn yet the call returns false: true would mean that the tube keeps
    // the pointer for a drag.
    EXPECT_FALSE(tube->HandleBambooTouchWithIndex(1, 1010, 1000));
    EXPECT_TRUE(tube->turning);
    EXPECT_EQ(tube->targetAngle, 90);
    // While it turns nothing else happens.
    EXPECT_FALSE(tube->HandleBambooTouchWithIndex(1, 1100, 1000));
    // A tube at rest would begin a drag from a press 100 from its centre, as the rim test shows,
    // so -1 here proves that the turn blocks it.
    EXPECT_EQ(tube->dragTouchIndex, -1);
    Turn(*tube);
    EXPECT_FALSE(tube->turning);
    EXPECT_EQ(tube->currentAngle, 90);
    ExpectNear(tube->holeA, {1112.5f, 1000});
}

TEST_F(BambooTubeUnit, PressesAtTheZoneEdgesAndBeyondDoNothing) {
    const auto tube = Tube();
    // A press at 10 turns the tube and one at 100 drags it. 75 and 150 belong to neither zone, and
    // 300 lies well outside.
    for (float d : {75.0f, 150.0f, 300.0f}) {
        EXPECT_FALSE(tube->HandleBambooTouchWithIndex(1, 1000 + d, 1000)) << d;
        EXPECT_FALSE(tube->turning) << d;
        EXPECT_EQ(tube->dragTouchIndex, -1) << d;
    }
}

TEST_F(BambooTubeUnit, ADragOnTheRimSnapsToTheNearestQuarterTurnFromItsStart) {
    struct Case {
        float dragDegrees;
        float target;
    };
    // The switch comes before the half-way 45 degrees: 40 goes on to 90 although 0 is closer,
    // while 20 and -25 go back.
    for (const Case c : {Case{20, 0}, Case{40, 90}, Case{-40, -90}, Case{-25, 0}}) {
        SCOPED_TRACE(c.dragDegrees);
        const auto tube = Tube();
        ASSERT_TRUE(tube->HandleBambooTouchWithIndex(2, 1100, 1000));
        const float radians = c.dragDegrees * 3.1415927f / 180.0f;
        // The press was at 0 degrees on a circle of radius 100, so moving the pointer along that
        // circle by the drag angle must turn the tube by the same angle.
        tube->HandleBambooRotate(1000 + 100 * std::cos(radians), 1000 + 100 * std::sin(radians));
        EXPECT_NEAR(tube->currentAngle, c.dragDegrees, 1e-3f);
        tube->HandleBambooCancel(1);  // another pointer: the drag goes on
        EXPECT_EQ(tube->dragTouchIndex, 2);
        tube->HandleBambooCancel(2);
        EXPECT_EQ(tube->dragTouchIndex, -1);
        Turn(*tube);
        EXPECT_EQ(tube->currentAngle, c.target);
    }
}

TEST_F(BambooTubeUnit, AngleTo180BringsAnglesIntoAHalfOpenTurn) {
    // The range leaves out -180 and includes 180, so both -180 and 540 become 180, and 190 becomes
    // 190 - 360 = -170.
    const float cases[][2] = {{0, 0},     {180, 180},  {190, -170}, {-180, 180},
                              {540, 180}, {-190, 170}, {359, -1}};
    for (const auto& c : cases) EXPECT_NEAR(BambooTube::AngleTo180(c[0]), c[1], 1e-3f) << c[0];
}

TEST_F(BambooTubeUnit, ACandyMovingInThroughAHoleIsCaughtAndLeavesByTheOther) {
    const auto tube = Tube();
    ConstrainedPoint candy;
    // Hole A is at (1000, 887.5), so the candy is 12.5 from it, within the radius of 52.5. The
    // catch also needs movement inward, which is read from prevPos.
    candy.pos = {1000, 900};
    candy.prevPos = {1000, 890};  // falling into hole A
    ASSERT_TRUE(tube->TryCatchCandy(candy));
    ExpectNear(tube->exitHole, tube->holeB);
    candy.prevPos = {1000, 910};  // rising out of it: refused
    EXPECT_FALSE(tube->TryCatchCandy(candy));
    candy.pos = {1000, 840};  // 47.5 from the hole: inside the 52.5 radius
    EXPECT_TRUE(tube->IsNearAHole(candy.pos));
    // 887.5 - 830 = 57.5, just out of reach.
    candy.pos = {1000, 830};
    EXPECT_FALSE(tube->IsNearAHole(candy.pos));

    candy.pos = {1000, 900};
    candy.prevPos = {1000, 890};
    ASSERT_TRUE(tube->TryCatchCandy(candy));
    tube->ThrowCandy(candy);
    ExpectNear(candy.pos, tube->holeB);
    // The previous position is set 22.5 back toward the centre, so the candy leaves hole B moving
    // right by 22.5 a step.
    ExpectNear(candy.prevPos, {1112.5f - 22.5f, 1000});
    EXPECT_NEAR(tube->ExitAngle(), 0, 1e-3f);
}

TEST_F(BambooTubeUnit, ATubeWhoseExitIsItsCentreThrowsStraightUp) {
    const auto tube = Tube();
    // From the centre to itself there is no direction to throw in. The tube falls back to up:
    // angle -90, with the previous position 22.5 below.
    tube->exitHole = {1000, 1000};
    ConstrainedPoint candy;
    tube->ThrowCandy(candy);
    ExpectNear(candy.pos, {1000, 1000});
    ExpectNear(candy.prevPos, {1000, 1022.5f});
    EXPECT_NEAR(tube->ExitAngle(), -90, 1e-3f);
}

TEST_F(BambooTubeUnit, TheMobileModelCatchesFromFurther) {
    const auto tube = Tube();
    EXPECT_FLOAT_EQ(tube->CatchRadius(), 52.5f);
    // The tube already exists when the model changes, so the radius has to be worked out on each
    // call and not stored at set-up.
    ActivePhysicsConstants::Configure(true, false);
    EXPECT_FLOAT_EQ(tube->CatchRadius(), 75);
}

}  // namespace
}  // namespace corvx
