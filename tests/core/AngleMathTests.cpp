// The angle and extremum helpers: wrapping, the nearest equivalent angle, huge angles.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/AngleMath.h"

namespace corvx {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

TEST(AngleMath, Examples) {
    EXPECT_FLOAT_EQ(AngleMath::MinAngleBetweenAandB(350, 10), 20);
    EXPECT_FLOAT_EQ(AngleMath::MinAngleBetweenAandB(10, 730), 0);
    EXPECT_FLOAT_EQ(AngleMath::MinAngleBetweenAandB(0, 540), 180);
    EXPECT_FLOAT_EQ(AngleMath::FBOUND_PI(7), 7 - 2 * kPi);
    EXPECT_FLOAT_EQ(AngleMath::FBOUND_PI(10), 10 - 2 * kPi);  // one wrap only: still above π
    EXPECT_FLOAT_EQ(AngleMath::FBOUND_PI(-4), -4 + 2 * kPi);
    EXPECT_FLOAT_EQ(AngleMath::FBOUND_PI(1), 1);
    EXPECT_FLOAT_EQ(AngleMath::MaxOf4(1, 9, -3, 4), 9);
    EXPECT_FLOAT_EQ(AngleMath::MinOf4(1, 9, -3, 4), -3);
}

TEST(AngleMath, NearestEquivalentAngle) {
    EXPECT_FLOAT_EQ(AngleMath::NearestAngleTofrom(10, 350), -10);
    EXPECT_FLOAT_EQ(AngleMath::NearestAngleTofrom(350, 10), 370);
    EXPECT_FLOAT_EQ(AngleMath::NearestAngleTofrom(0, -1000), 80);
    // From far above only one turn is taken off.
    EXPECT_FLOAT_EQ(AngleMath::NearestAngleTofrom(0, 1000), 640);
}

TEST(AngleMath, HugeAnglesAnswerWithoutHanging) {
    EXPECT_TRUE(std::isfinite(AngleMath::NearestAngleTofrom(1e30f, -1e30f)));
    EXPECT_LE(AngleMath::MinAngleBetweenAandB(1e30f, 0), 180);
    EXPECT_EQ(AngleMath::MinAngleBetweenAandB(INFINITY, 0), 0);
}

}  // namespace
}  // namespace corvx
