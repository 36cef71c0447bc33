// Tests of the anchor motions' one decision and of the self-attaching rope source: its reach, its
// circle, its fade and the limit on a level's radius.
#include "game/RopeSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/AnchorMotion.h"
#include "physics/ActivePhysicsConstants.h"
#include "support/CapturingLog.h"

namespace corvx {
namespace {

// The base class answers false, so a new kind of motion stays off platforms unless it overrides
// the answer, as the static one does.
TEST(AnchorMotionTest, OnlyAStaticAnchorFollowsAPlatform) {
    // Any other motion kind (along a path, dragged along a rail) answers false.
    class MovingMotion : public AnchorMotion {};
    EXPECT_TRUE(StaticMotion().FollowsPlatform());
    EXPECT_FALSE(MovingMotion().FollowsPlatform());
    EXPECT_FALSE(AnchorMotion().FollowsPlatform());
}

// The expected counts are half the radius cut to a whole number, raised to an even one and never
// below 8: 90 gives 45 and so 46, 10 gives 5 and so 8, and 101.9 gives 50. Points are stored as x,
// y pairs, hence twice as many floats, and the first lies straight to the right of the centre.
TEST(AutoRadiusSourceTest, CirclePointsFromTheRadius) {
    const struct {
        float radius;
        int segments;
    } cases[] = {{100.0f, 50}, {90.0f, 46}, {10.0f, 8}, {16.0f, 8}, {101.9f, 50}};
    for (const auto& c : cases) {
        AutoRadiusSource source(c.radius, 200.0f, 300.0f);
        EXPECT_EQ(source.circleSegments, c.segments) << c.radius;
        ASSERT_EQ(source.circlePoints.size(), size_t(2 * c.segments));
        EXPECT_FLOAT_EQ(source.circlePoints[0], 200.0f + c.radius);
        EXPECT_FLOAT_EQ(source.circlePoints[1], 300.0f);
    }
}

TEST(AutoRadiusSourceTest, StartsWaitingWithAFullCircle) {
    AutoRadiusSource source(100.0f, 1.0f, 2.0f);
    EXPECT_TRUE(source.CanAttach());
    EXPECT_TRUE(source.ShouldDrawCircle());
    EXPECT_EQ(source.circleAlpha, 1.0f);
    EXPECT_FALSE(source.fading);
    EXPECT_EQ(source.center, (Vector{1.0f, 2.0f}));
    // The rope given is as long as the reach: the radius of 100 plus a margin of 42.
    EXPECT_EQ(source.RopeLength(), 142.0f);
}

TEST(AutoRadiusSourceTest, ReachIsTheRadiusPlusTheModelsMargin) {
    AutoRadiusSource source(100.0f, 0.0f, 0.0f);
    // The limit itself is in range: 142 is accepted and 142.01 is not.
    EXPECT_TRUE(source.InRange({0.0f, 0.0f}, {142.0f, 0.0f}));
    EXPECT_FALSE(source.InRange({0.0f, 0.0f}, {142.01f, 0.0f}));
    // Distance is taken between the two points passed in: from y 10 down to -132 is 142 again.
    EXPECT_TRUE(source.InRange({10.0f, 10.0f}, {10.0f, -132.0f}));
    // The margin grows from 42 to 45 for a source built earlier, so it is read at each call and
    // not stored at construction.
    ActivePhysicsConstants::Configure(true, false);
    EXPECT_TRUE(source.InRange({0.0f, 0.0f}, {145.0f, 0.0f}));
    EXPECT_FALSE(source.InRange({0.0f, 0.0f}, {145.01f, 0.0f}));
    EXPECT_EQ(source.RopeLength(), 145.0f);
}

// The fade takes 1.5 of alpha per second: 0.3 seconds leave 1 - 0.45 = 0.55, and 0.7 more use up
// the rest. A radius of -1 then marks the source as spent, so it can neither attach again nor draw
// its circle.
TEST(AutoRadiusSourceTest, TheCircleFadesOnceTheRopeIsGivenAndTheSourceIsSpent) {
    AutoRadiusSource source(100.0f, 0.0f, 0.0f);
    source.Update(1.0f);  // not fading: nothing changes
    EXPECT_EQ(source.circleAlpha, 1.0f);
    source.fading = true;
    source.Update(0.3f);
    EXPECT_FLOAT_EQ(source.circleAlpha, 0.55f);
    EXPECT_TRUE(source.ShouldDrawCircle());
    source.Update(0.7f);
    EXPECT_EQ(source.radius, -1.0f);
    EXPECT_FALSE(source.fading);
    EXPECT_FALSE(source.CanAttach());
    EXPECT_FALSE(source.ShouldDrawCircle());
}

TEST(AutoRadiusSourceTest, OneLongStepEndsTheFade) {
    AutoRadiusSource source(100.0f, 0.0f, 0.0f);
    source.fading = true;
    // One step of 0.7 seconds takes 1.05, more than the full alpha, and must end in the same spent
    // state as several small steps.
    source.Update(0.7f);
    EXPECT_EQ(source.radius, -1.0f);
    EXPECT_FALSE(source.fading);
    EXPECT_FALSE(source.ShouldDrawCircle());
}

TEST(AutoRadiusSourceTest, MovingTheAnchorMovesTheCircleAndKeepsItsPoints) {
    AutoRadiusSource source(100.0f, 0.0f, 0.0f);
    source.OnAnchorMoved(50.0f, 60.0f);
    EXPECT_EQ(source.center, (Vector{50.0f, 60.0f}));
    EXPECT_EQ(source.circleSegments, 50);
    // The points are laid out again around the new centre, 50 + 100 = 150, with radius and segment
    // count unchanged.
    EXPECT_FLOAT_EQ(source.circlePoints[0], 150.0f);
    EXPECT_FLOAT_EQ(source.circlePoints[1], 60.0f);
}

TEST(AutoRadiusSourceTest, ARadiusBeyondTheLevelLimitIsClampedAndLogged) {
    // The capture has to exist before the first source, because the constructor does the clamping
    // and the logging.
    testing::ScopedLogCapture log;
    AutoRadiusSource huge(1.0e12f, 0.0f, 0.0f);
    EXPECT_EQ(huge.radius, AutoRadiusSource::MaxRadius);
    // The segment count follows the clamped radius, which keeps the point list bounded whatever
    // radius the level asks for.
    EXPECT_EQ(huge.circleSegments, int(AutoRadiusSource::MaxRadius) / 2);
    EXPECT_TRUE(log->Contains("outside the level limit", "AnchorRadiusClamped"));
    AutoRadiusSource infinite(std::numeric_limits<float>::infinity(), 0.0f, 0.0f);
    EXPECT_EQ(infinite.radius, AutoRadiusSource::MaxRadius);
    AutoRadiusSource notANumber(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f);
    // Not a number has no nearest limit, so it becomes 0 and not the maximum. It is logged too,
    // making three entries.
    EXPECT_EQ(notANumber.radius, 0.0f);
    EXPECT_EQ(log->Entries().size(), 3u);
    log->Clear();
    // A radius exactly at the limit is allowed and logs nothing. The log was cleared first so that
    // only this source counts.
    AutoRadiusSource ordinary(AutoRadiusSource::MaxRadius, 0.0f, 0.0f);
    EXPECT_TRUE(log->Entries().empty());
}

}  // namespace
}  // namespace corvx
