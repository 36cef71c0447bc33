// PerceptualColor: Lab conversion with the rounded coefficients and CIEDE2000 against published pairs.
#include <gtest/gtest.h>

#include "core/PerceptualColor.h"

using namespace corvx;

// With rounded coefficients white does not land on a = b = 0 but slightly beside it, and the table
// pins those small remainders. Channels are limited to 0..1 before the conversion, so (1.5, -0.5,
// 0) gives the same Lab values as pure red.
TEST(PerceptualColor, ToCieLabOfReferenceColours) {
    struct Case {
        float r, g, b;
        LabColor lab;
    };
    const Case cases[] = {
        {1, 1, 1, {100, 0.0053, -0.0104}},
        {0, 0, 0, {0, 0, 0}},
        {1, 0, 0, {53.2329, 80.1093, 67.2201}},
        {1.5f, -0.5f, 0, {53.2329, 80.1093, 67.2201}},  // clamped first
    };
    for (const Case& c : cases) {
        LabColor lab = PerceptualColor::ToCieLab(c.r, c.g, c.b);
        // The tolerance is half a unit of the fourth decimal place, the precision to which the
        // table is written.
        EXPECT_NEAR(lab.L, c.lab.L, 5e-5) << c.r << "," << c.g << "," << c.b;
        EXPECT_NEAR(lab.a, c.lab.a, 5e-5) << c.r << "," << c.g << "," << c.b;
        EXPECT_NEAR(lab.b, c.lab.b, 5e-5) << c.r << "," << c.g << "," << c.b;
    }
}

// The third and fourth pairs differ only in b2, 0.0009 against 0.0011, yet the result jumps from
// 7.1792 to 7.2195. The two hues lie almost opposite each other, and this small step takes their
// distance across 180 degrees, where the mean hue switches to the other side.
TEST(PerceptualColor, DeltaE2000MatchesPublishedPairs) {
    struct Case {
        double L1, a1, b1, L2, a2, b2, expected;
    };
    // From the CIEDE2000 test data set (Sharma, Wu and Dalal).
    const Case cases[] = {
        {50, 2.6772, -79.7751, 50, 0, -82.7485, 2.0425},
        {50, 0, 0, 50, -1, 2, 2.3669},
        {50, 2.49, -0.001, 50, -2.49, 0.0009, 7.1792},
        {50, 2.49, -0.001, 50, -2.49, 0.0011, 7.2195},
        {50, 2.5, 0, 73, 25, -18, 27.1492},
        {60.2574, -34.0099, 36.2677, 60.4626, -34.1751, 39.4387, 1.2644},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(PerceptualColor::DeltaE2000(c.L1, c.a1, c.b1, c.L2, c.a2, c.b2), c.expected, 1e-4)
            << c.L1 << "," << c.a1 << "," << c.b1 << " vs " << c.L2 << "," << c.a2 << "," << c.b2;
        // Swapping the two colours must not change the distance, although the signed hue
        // difference inside changes its sign.
        EXPECT_NEAR(PerceptualColor::DeltaE2000(c.L2, c.a2, c.b2, c.L1, c.a1, c.b1), c.expected, 1e-4);
    }
    EXPECT_EQ(PerceptualColor::DeltaE2000(53.2, 80.1, 67.2, 53.2, 80.1, 67.2), 0.0);
}

// The angle is that of atan2 with the arguments in the order given, lifted into 0..360: (-1, 0) is
// -90 and becomes 270. The point (0, 0) has no direction and counts as 0.
TEST(PerceptualColor, HueSteps) {
    EXPECT_EQ(PerceptualColor::HueAngle(0, 0), 0.0);
    EXPECT_DOUBLE_EQ(PerceptualColor::HueAngle(-1, 0), 270.0);
    // Differences take the short way round: 10 - 350 = -340 becomes 20, and 350 - 10 = 340 becomes
    // -20. With the flag set the difference is 0.
    EXPECT_DOUBLE_EQ(PerceptualColor::HueDifference(350, 10, false), 20.0);
    EXPECT_DOUBLE_EQ(PerceptualColor::HueDifference(10, 350, false), -20.0);
    EXPECT_EQ(PerceptualColor::HueDifference(10, 350, true), 0.0);
    // Hues more than 180 apart are averaged across the zero point: 350 and 10 meet at 0, while 10
    // and 200 give (210 + 360) / 2 = 285.
    EXPECT_DOUBLE_EQ(PerceptualColor::MeanHueAngle(350, 10, false), 0.0);
    EXPECT_DOUBLE_EQ(PerceptualColor::MeanHueAngle(10, 200, false), 285.0);
    EXPECT_DOUBLE_EQ(PerceptualColor::MeanHueAngle(10, 40, true), 50.0);  // not halved
}
