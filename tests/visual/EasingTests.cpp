// Easing curves: end points, midpoints and the overshoot of the back forms.
#include <gtest/gtest.h>

#include "visual/Easing.h"

using corvx::Easing;

TEST(Easing, EndPointsAreExact) {
    EXPECT_FLOAT_EQ(Easing::OutExpo(0, 10, 5, 2), 10);
    EXPECT_FLOAT_EQ(Easing::OutExpo(2, 10, 5, 2), 15);
    EXPECT_FLOAT_EQ(Easing::InOutExpo(0, 10, 5, 2), 10);
    EXPECT_FLOAT_EQ(Easing::InOutExpo(2, 10, 5, 2), 15);
    EXPECT_NEAR(Easing::OutBack(0, 0.1f, 5.9f, 600, 1.5f), 0.1f, 1e-5);
    EXPECT_NEAR(Easing::OutBack(600, 0.1f, 5.9f, 600, 1.5f), 6.0f, 1e-5);
    EXPECT_NEAR(Easing::InOutBack(0, 0, 0.1f, 1000, 6), 0, 1e-6);
    EXPECT_NEAR(Easing::InOutBack(1000, 0, 0.1f, 1000, 6), 0.1f, 1e-6);
}

TEST(Easing, ShapesBetweenTheEnds) {
    // Halfway through, the in-out forms sit at the middle value.
    EXPECT_NEAR(Easing::InOutExpo(1, 0, 100, 2), 50, 1e-4);
    EXPECT_NEAR(Easing::InOutBack(500, 0, 100, 1000, 2), 50, 1e-3);
    // Out-expo has covered nearly all of the change by half time.
    EXPECT_NEAR(Easing::OutExpo(1, 0, 100, 2), 96.875f, 1e-3);  // 1 - 2^-5 of the way at half time
    // The back forms leave the range: above the end late, below the start early.
    float peak = 0, dip = 0;
    for (int t = 0; t <= 600; ++t) peak = std::max(peak, Easing::OutBack(float(t), 0, 1, 600, 1.5f));
    for (int t = 0; t <= 500; ++t) dip = std::min(dip, Easing::InOutBack(float(t), 0, 1, 1000, 2));
    EXPECT_GT(peak, 1.05f);
    EXPECT_LT(dip, -0.05f);
}
