// Tests of movers: paths from level attributes, movement around them and the eased counter helper.
#include "physics/Mover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "physics/ActivePhysicsConstants.h"
#include "support/CapturingLog.h"
#include "support/LevelElementXml.h"

namespace corvx {
namespace {

using testing::ScopedLogCapture;

using LevelElement = testing::LevelElementXml;

// Builds movers from level attributes and checks the resulting path, speeds and angle, then
// advances them with Update and compares where they end up. Most cases go through Mover::FromXml,
// which yields null when there is no usable path; others construct a Mover directly and must set
// its position and target themselves. Speeds are scaled by shared physics constants while loading,
// so the model must be chosen first and is reset after each test.
std::shared_ptr<Mover> MoverFor(const std::string& attributes, float x = 100.0f, float y = 200.0f,
                                float angle = 0.0f) {
    LevelElement element(attributes);
    return Mover::FromXml(element.node(), x, y, angle);
}

class MoverTest : public ::testing::Test {
protected:
    void TearDown() override { ActivePhysicsConstants::Reset(); }
};

TEST_F(MoverTest, PointListPathStartsAtTheObject) {
    // Path numbers are offsets from the object, scaled by 3, so 10 lands at 100 + 30 = 130. The
    // trailing comma adds no point, and the fraction of rotateSpeed is dropped.
    auto mover = MoverFor(R"(path="10,0," moveSpeed="10" rotateSpeed="12.7")", 100.0f, 200.0f, 45.0f);
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(mover->pathCapacity, 100);
    ASSERT_EQ(mover->pathLen, 2);
    EXPECT_EQ(mover->path[0], (Vector{100.0f, 200.0f}));
    EXPECT_EQ(mover->path[1], (Vector{130.0f, 200.0f}));
    EXPECT_EQ(mover->pos, (Vector{100.0f, 200.0f}));
    // The mover already stands on point 0, so it heads for point 1.
    EXPECT_EQ(mover->targetPoint, 1);
    EXPECT_EQ(mover->moveSpeeds[0], 33.0f);  // 10 × 3.3, whole units per second
    EXPECT_EQ(mover->moveSpeeds[99], 33.0f);
    EXPECT_EQ(mover->rotateSpeed, 12.0f);
    EXPECT_EQ(mover->angle, 45.0f);
    EXPECT_EQ(mover->initialAngle, 45.0f);
}

TEST_F(MoverTest, SpeedScaleFollowsTheLevelModel) {
    ActivePhysicsConstants::Configure(true, false);
    auto mover = MoverFor(R"(path="10,0" moveSpeed="10")");
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(mover->moveSpeeds[0], 30.0f);
}

// An absent or empty path is an ordinary object that does not move, so it gives null without a
// warning, unlike a malformed path.
TEST_F(MoverTest, NoPathNoMover) {
    ScopedLogCapture log;
    EXPECT_EQ(MoverFor(R"(moveSpeed="10")"), nullptr);
    EXPECT_EQ(MoverFor(R"(path="")"), nullptr);
    EXPECT_TRUE(log->Entries().empty());
}

TEST_F(MoverTest, MovesAlongTheLoopPassingSeveralPointsInOneUpdate) {
    // A 30 by 30 square at 30 units per second: one side a second.
    Mover mover(30.0f, 0.0f, Mover::PointListCapacity);
    // Each pair is an offset from the start, not from the previous point, so the corners are
    // (0,0), (30,0), (30,30) and (0,30).
    ASSERT_TRUE(mover.SetPathFromStringandStart("10,0,10,10,0,10", 0.0f, 0.0f));
    ASSERT_EQ(mover.pathLen, 4);
    // Setting a path only fills the points; position and target must be set by hand when FromXml
    // is not used.
    mover.pos = mover.path[0];
    mover.targetPoint = 1;

    mover.Update(0.5f);
    EXPECT_EQ(mover.pos, (Vector{15.0f, 0.0f}));
    // Of the 30 units travelled, 15 reach the corner at (30,0) and the other 15 continue along the
    // next side.
    mover.Update(1.0f);
    EXPECT_EQ(mover.pos, (Vector{30.0f, 15.0f}));
    EXPECT_EQ(mover.targetPoint, 2);
    // 60 units: 15 to (30,30), 30 to (0,30) and 15 back towards the start, ending at (0,15).
    mover.Update(2.0f);  // past two corners
    EXPECT_FLOAT_EQ(mover.pos.X, 0.0f);
    EXPECT_FLOAT_EQ(mover.pos.Y, 15.0f);
    EXPECT_EQ(mover.targetPoint, 0);
    mover.Update(0.5f);  // back at the start, the loop closes
    EXPECT_EQ(mover.pos, (Vector{0.0f, 0.0f}));
    EXPECT_EQ(mover.targetPoint, 1);
    // Landing exactly on a point counts as reaching it, so the target moves on and no time is left
    // over.
    EXPECT_EQ(mover.overrun, 0.0f);
}

TEST_F(MoverTest, CirclePathsAroundTheStart) {
    // For a circle the object's position is the centre, and the mover starts on the rim. The
    // radius of 30 scales to 90 and gives 45 points, with room for one more.
    auto growing = MoverFor(R"(path="RC30" moveSpeed="1")", 100.0f, 200.0f);
    ASSERT_NE(growing, nullptr);
    EXPECT_EQ(growing->pathCapacity, 46);
    ASSERT_EQ(growing->pathLen, 45);
    EXPECT_EQ(growing->path[0], (Vector{190.0f, 200.0f}));  // r = 90 to the right
    EXPECT_GT(growing->path[1].Y, 200.0f);                  // the angle grows
    for (int k = 0; k < growing->pathLen; ++k) {
        const Vector p = growing->path[k];
        EXPECT_NEAR(std::hypot(p.X - 100.0f, p.Y - 200.0f), 90.0f, 1e-3f) << k;
    }
    EXPECT_EQ(growing->pos, growing->path[0]);
    EXPECT_EQ(growing->targetPoint, 1);

    auto shrinking = MoverFor(R"(path="RA 30 ")", 100.0f, 200.0f);
    ASSERT_NE(shrinking, nullptr);
    ASSERT_EQ(shrinking->pathLen, 45);
    EXPECT_LT(shrinking->path[1].Y, 200.0f);
    // The second letter picks the direction of travel. Both circles start at the same point, so
    // their next points mirror each other around Y = 200, hence 400 minus the other Y.
    EXPECT_NEAR(shrinking->path[1].Y, 400.0f - growing->path[1].Y, 1e-3f);
}

// Spaces and a sign are accepted and the number is scaled by 3, so 7 becomes 21. Missing digits,
// fractions, letters and numbers too big for an int all read as 0.
TEST_F(MoverTest, CircleRadiusText) {
    const struct {
        const char* path;
        int radius;
    } cases[] = {{"RC30", 90}, {"RC+30", 90}, {"RC 7 ", 21}, {"RC-30", -90},
                 {"RC", 0},    {"RC3.5", 0},  {"RCx", 0},    {"RC99999999999", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(Mover::CirclePathRadius(c.path), c.radius) << c.path;
    }
}

// A radius of zero or less collapses to one point at the centre. The target is then the point the
// mover stands on, and Update must still end.
TEST_F(MoverTest, DegenerateCirclesAreASinglePoint) {
    for (const char* path : {"RC", "RC0", "RC-30"}) {
        SCOPED_TRACE(path);
        auto mover = MoverFor(std::string("path=\"") + path + "\" moveSpeed=\"5\"", 7.0f, 8.0f);
        ASSERT_NE(mover, nullptr);
        EXPECT_EQ(mover->pathCapacity, 2);
        ASSERT_EQ(mover->pathLen, 1);
        EXPECT_EQ(mover->path[0], (Vector{7.0f, 8.0f}));
        EXPECT_EQ(mover->targetPoint, 0);
        mover->Update(0.016f);  // nothing to move toward; must return
        EXPECT_EQ(mover->pos, (Vector{7.0f, 8.0f}));
    }
}

TEST_F(MoverTest, MalformedPathsFromLevelFilesAreRejectedAndLogged) {
    std::string pairs99, pairs100;
    for (int i = 0; i < 99; ++i) pairs99 += "1,1,";
    pairs100 = pairs99 + "1,1";
    // The start takes one of the 100 places, so 99 pairs fill the list and the hundredth is
    // refused.
    ASSERT_NE(MoverFor("path=\"" + pairs99 + "\""), nullptr);  // the most a list can hold

    // The largest int is included because scaling it by 3 would overflow; it has to be reported as
    // too large rather than wrap to a small or negative radius.
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {"R", "direction"},
        {"10", "odd"},
        {"1,2,3", "odd"},
        {",", "odd"},
        {pairs100, "more points"},
        {"RC99999", "too large"},
        {"RC2147483647", "too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ScopedLogCapture log;
        EXPECT_EQ(MoverFor("path=\"" + c.path + "\" moveSpeed=\"3\""), nullptr);
        ASSERT_EQ(log->Entries().size(), 1u);
        const auto entry = log->Entries()[0];
        EXPECT_EQ(entry.level, LogLevel::Warning);
        EXPECT_EQ(entry.category, "Mover");
        EXPECT_EQ(entry.eventName, "PathRejected");
        // The warning quotes the path as written, so the faulty level element can be found from
        // the log.
        EXPECT_NE(entry.message.find("'" + c.path + "'"), std::string::npos) << entry.message;
        EXPECT_NE(entry.message.find(c.reason), std::string::npos) << entry.message;
    }
}

// Repeated calls append to the path instead of replacing it. One that does not fit is refused as a
// whole and leaves pathLen as it was.
TEST_F(MoverTest, AppendingPastTheCapacityIsRefusedWithoutWriting) {
    ScopedLogCapture log;
    Mover mover(10.0f, 0.0f, 3);
    // A list of one pair uses two places, since the start is stored as well.
    EXPECT_TRUE(mover.SetPathFromStringandStart("1,1", 0.0f, 0.0f));
    EXPECT_EQ(mover.pathLen, 2);
    EXPECT_FALSE(mover.SetPathFromStringandStart("1,1", 0.0f, 0.0f));  // needs two, one is free
    EXPECT_FALSE(mover.SetPathFromStringandStart("RC30", 0.0f, 0.0f));
    EXPECT_EQ(mover.pathLen, 2);
    EXPECT_TRUE(mover.SetPathFromStringandStart("RC", 5.0f, 5.0f));
    EXPECT_EQ(mover.pathLen, 3);
    EXPECT_EQ(mover.path[2], (Vector{5.0f, 5.0f}));

    Mover empty(10.0f, 0.0f, 0);
    EXPECT_FALSE(empty.SetPathFromStringandStart("RC", 0.0f, 0.0f));
    // One warning each for the second list, the large circle and the mover without room; the calls
    // that fitted logged nothing.
    EXPECT_EQ(log->Entries().size(), 3u);
}

TEST_F(MoverTest, StalledMovementCarriesItsTimeOver) {
    auto still = MoverFor(R"(path="10,0" moveSpeed="0")");
    ASSERT_NE(still, nullptr);
    still->Update(0.25f);
    still->Update(0.5f);
    EXPECT_EQ(still->pos, (Vector{100.0f, 200.0f}));
    // At speed zero no time can be spent on movement, so both updates pile up in overrun: 0.25 +
    // 0.5 = 0.75.
    EXPECT_FLOAT_EQ(still->overrun, 0.75f);

    // All points at one place: stops after pathLen + 1 advances instead of looping for ever.
    auto coincident = MoverFor(R"(path="0,0,0,0" moveSpeed="10")");
    ASSERT_NE(coincident, nullptr);
    ASSERT_EQ(coincident->pathLen, 3);
    coincident->Update(0.1f);
    EXPECT_EQ(coincident->pos, (Vector{100.0f, 200.0f}));
    // Moving between coincident points uses no time, so the full 0.1 is still left when the limit
    // of four advances ends the loop.
    EXPECT_FLOAT_EQ(coincident->overrun, 0.1f);
}

TEST_F(MoverTest, AbsurdSpeedsAreHeldToTheFastestAMoverMayGo) {
    // 3e38 is close to the largest float, and multiplying it by the speed scale would give
    // infinity, so the limit has to apply before scaling.
    for (const char* speed : {"1e30", "3e38", "-3e38"}) {
        SCOPED_TRACE(speed);
        auto mover = MoverFor(std::string(R"(path="10,0,10,10" moveSpeed=")") + speed + "\"");
        ASSERT_NE(mover, nullptr);
        // The limit acts on the size of the speed and keeps its sign.
        const float held = speed[0] == '-' ? -Mover::MaxMoveSpeed : Mover::MaxMoveSpeed;
        EXPECT_FLOAT_EQ(mover->moveSpeeds.at(0),
                        std::trunc(held * ActivePhysicsConstants::MoverSpeedScale()));
        // One step walks a few units of the path, not many laps of it.
        mover->Update(0.016f);
        EXPECT_TRUE(std::isfinite(mover->pos.X) && std::isfinite(mover->pos.Y));
        // The straight distance from the start cannot exceed the length walked, which is speed
        // times step; the extra 0.01 covers rounding.
        EXPECT_LE(std::hypot(mover->pos.X - mover->path[0].X, mover->pos.Y - mover->path[0].Y),
                  std::fabs(held) * ActivePhysicsConstants::MoverSpeedScale() * 0.016f + 0.01f);
    }
}

TEST_F(MoverTest, TurnsByRotateSpeedOrSnapsBackAtTheFirstPoint) {
    auto mover = MoverFor(R"(path="10,0" moveSpeed="1000" rotateSpeed="90")", 0.0f, 0.0f, 10.0f);
    ASSERT_NE(mover, nullptr);
    mover->Update(0.5f);
    // 10 + 90 × 0.5 = 55.
    EXPECT_FLOAT_EQ(mover->angle, 55.0f);  // turned by the update's own dt whatever the movement did
    mover->resetAngleAtFirstPoint = true;
    mover->targetPoint = 0;
    // With no speed the movement cannot advance targetPoint, so it is still 0 when the angle is
    // handled. Ordinary turning would have given 100 instead of the initial 10.
    mover->moveSpeeds.assign(mover->moveSpeeds.size(), 0.0f);
    mover->Update(0.5f);
    EXPECT_EQ(mover->angle, 10.0f);
}

// The value is changed in place and the speed is a positive size, with the direction taken from
// the target. True means arrival during this call, so a value already at its target returns false.
TEST_F(MoverTest, MoveVariableToTarget) {
    const struct {
        float value, target, speed, dt, expectedValue;
        bool arrived;
    } cases[] = {
        {5.0f, 5.0f, 1.0f, 1.0f, 5.0f, false},    // already there
        {0.0f, 10.0f, 4.0f, 1.0f, 4.0f, false},   // on the way up
        {0.0f, 10.0f, 5.0f, 2.0f, 10.0f, true},   // lands exactly
        {0.0f, 10.0f, 50.0f, 1.0f, 10.0f, true},  // would pass it: clamped
        {10.0f, 0.0f, 4.0f, 1.0f, 6.0f, false},   // on the way down
        {10.0f, -1.0f, 50.0f, 1.0f, -1.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.value << " -> " << c.target);
        float value = c.value;
        EXPECT_EQ(Mover::MoveVariableToTarget(value, c.target, c.speed, c.dt), c.arrived);
        EXPECT_EQ(value, c.expectedValue);
    }
}

TEST_F(MoverTest, DisposeIsSafeTwiceAndStopsMovement) {
    auto mover = MoverFor(R"(path="10,0" moveSpeed="10")");
    ASSERT_NE(mover, nullptr);
    mover->Dispose();
    mover->Dispose();
    EXPECT_TRUE(mover->path.empty());
    EXPECT_TRUE(mover->moveSpeeds.empty());
    // The point and speed lists are empty by now, so Update must return without indexing them.
    mover->Update(1.0f);
    EXPECT_EQ(mover->pos, (Vector{100.0f, 200.0f}));
}

}  // namespace
}  // namespace corvx
