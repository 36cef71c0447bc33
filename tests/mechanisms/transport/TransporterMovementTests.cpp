// The belt movement rule (wrapping at the margins, the nearer end, the far half) and the item figures
// and bind-point offsets every transporter item kind gives a belt.
#include "mechanisms/transport/TransporterMovement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "mechanisms/transport/TransporterItem.h"

namespace corvx {
namespace {

// Checks belt arithmetic and the per-kind item tables as pure functions, without a scene. A
// parameterized table feeds single moves to the movement rule and compares the whole result, while
// a separate loop feeds each returned position into the next move until a wrap occurs. Further
// tests cover non-finite and huge inputs, then the item figures and the bind offsets under scale
// and rotation. No test depends on state left by another.
struct MoveCase {
    const char* what;
    float position, delta, length, margin;
    // In order: new position, distance to the nearer end, whether that is the far end, and signed
    // wraps, positive when leaving past the start. Example: 20 - 10 = 10 lies below margin 18, so
    // one span of 564 is added, giving 574, which is 26 from the far end.
    TransporterMovementResult expected;
};

class TransporterMovementMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(TransporterMovementMove, GivesPositionNearerEndHalfAndWraps) {
    const MoveCase& c = GetParam();
    // The comparison has no tolerance, so a new row needs figures that floats represent exactly.
    EXPECT_EQ(TransporterMovement::Move(c.position, c.delta, c.length, c.margin), c.expected) << c.what;
}

// Belt 600 long with the visuals' margin 18: span 564.
INSTANTIATE_TEST_SUITE_P(
    Table, TransporterMovementMove,
    ::testing::Values(
        MoveCase{"a positive delta moves toward the start", 300, 0.5f, 600, 18, {299.5f, 299.5f, false, 0}},
        MoveCase{"a negative delta moves toward the far end", 300, -10, 600, 18, {310, 290, true, 0}},
        MoveCase{"exactly at the start margin stays", 28, 10, 600, 18, {18, 18, false, 0}},
        MoveCase{"past the start margin wraps once to the far end", 20, 10, 600, 18, {574, 26, true, 1}},
        MoveCase{"exactly at the far margin stays", 572, -10, 600, 18, {582, 18, true, 0}},
        MoveCase{"past the far margin wraps back to the start", 580, -10, 600, 18, {26, 26, false, -1}},
        MoveCase{
            "a delta of more than two spans wraps three times", 300, 1800, 600, 18, {192, 192, false, 3}},
        MoveCase{"a belt without length never wraps", 0, 5, 0, 18, {-5, -5, false, 0}},
        MoveCase{"a belt shorter than its margins never wraps", 10, 20, 30, 18, {-10, -10, false, 0}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(TransporterMovement, AnItemOnABeltOfSpeedThirtyCreepsThenWrapsNearTheFarEnd) {
    // Level velocity 10 without "forward": 30 units per second toward the start, 0.48 units per step.
    float position = 40;
    int steps = 0;
    TransporterMovementResult result;
    do {
        // Positive delta is subtracted, and the result carries over so that rounding accumulates
        // as it would over successive steps.
        result = TransporterMovement::Move(position, 30 * 0.016f, 600, 18);
        position = result.position;
        ++steps;
    } while (result.wrapCount == 0 && steps < 1000);
    EXPECT_EQ(result.wrapCount, 1);
    // 45 steps cover only 21.6 units; the 46th makes 22.08, overshooting the margin by 0.08, which
    // is carried to the far end.
    EXPECT_EQ(steps, 46);  // 22 units at 0.48 per step
    EXPECT_NEAR(result.position, 600 - 18 - 0.08f, 0.01f);
    EXPECT_TRUE(result.farHalf);
}

TEST(TransporterMovement, HostileFiguresGiveADefinedAnswer) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // No wrap for what is not finite.
    EXPECT_EQ(TransporterMovement::Move(100, inf, 600, 18).wrapCount, 0);
    EXPECT_EQ(TransporterMovement::Move(100, nan, 600, 18).wrapCount, 0);
    EXPECT_EQ(TransporterMovement::Move(100, 5, inf, 18).wrapCount, 0);
    EXPECT_EQ(TransporterMovement::Move(100, 5, 600, nan).wrapCount, 0);
    // A huge delta on a tiny belt holds the count to 32 bits instead of overflowing it.
    const TransporterMovementResult huge = TransporterMovement::Move(10, 3e38f, 40, 18);
    // The span is 40 - 2 * 18 = 4, so the raw count is near 7.5e37. The expected value is 2^31 -
    // 128, the largest float below 2^31; rounding up to 2^31 would not fit a signed 32-bit
    // integer.
    EXPECT_EQ(huge.wrapCount, 2147483520);
    const TransporterMovementResult back = TransporterMovement::Move(10, -3e38f, 40, 18);
    EXPECT_EQ(back.wrapCount, -2147483520);
}

TEST(TransporterItemTable, GivesEveryKindItsRadiusAndScales) {
    struct Row {
        TransporterItemFigures figures;
        TransporterItemFigures expected;
    };
    const Row rows[] = {
        {TransporterItemTable::Bubble, {85, 0.5f, 1}},
        {TransporterItemTable::Bouncer, {40, 0.5f, 1}},
        {TransporterItemTable::Star, {60, 0.5f, 1}},
        {TransporterItemTable::Sock, {90, 0.35f, 0.7f}},
        {TransporterItemTable::SteamTube, {52.5f, 0.7f, 1}},
        {TransporterItemTable::Grab, {40, 0.5f, 1}},
        {TransporterItemTable::Axe, {96, 0.5f, 1}},
        {TransporterItemTable::Bomb, {108, 0.5f, 1}},
        {TransporterItemTable::PumpFigures(200), {26, 0.5f, 1}},
    };
    for (const Row& row : rows) EXPECT_EQ(row.figures, row.expected);
}

TEST(TransporterBindOffsets, TurnWithTheItemAndScaleWithIt) {
    // The tolerance applies per axis and absorbs rounding from the rotation.
    auto near = [](Vector a, Vector b) { return std::fabs(a.X - b.X) < 0.6f && std::fabs(a.Y - b.Y) < 0.6f; };
    EXPECT_TRUE(near(TransporterBindOffsets::Sock(1, 1, 0), {-9, 75}));
    // Half scale turns (-9, 75) into (-4.5, 37.5); a quarter turn then maps (x, y) to (-y, x).
    EXPECT_TRUE(near(TransporterBindOffsets::Sock(0.5f, 0.5f, 90), {-37.5f, -4.5f}));
    EXPECT_TRUE(near(TransporterBindOffsets::SteamTube(200, 1, 0), {0, 90}));
    EXPECT_TRUE(near(TransporterBindOffsets::SteamTube(200, 0.5f, 180), {0, -45}));
    EXPECT_TRUE(near(TransporterBindOffsets::Pump(300, 1, 0), {3, 0}));
    EXPECT_TRUE(near(TransporterBindOffsets::Pump(300, 2, 90), {0, 6}));
}

}  // namespace
}  // namespace corvx
