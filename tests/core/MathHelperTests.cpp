// MathHelper: trigonometry tables, random helpers, vectors, intersection tests and the digest.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <numbers>
#include <set>

#include "core/MathHelper.h"

using namespace corvx;
using M = MathHelper;

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}

TEST(MathHelperTrig, TablesMatchTheLibraryWithinOneStep) {
    M::FmInit();
    // Without interpolation the error is bounded by the change over one table step (2pi / 1024).
    const float step = 2 * kPi / 1024;
    for (float x = -20.0f; x < 20.0f; x += 0.0137f) {
        EXPECT_NEAR(M::FmSin(x), std::sin(x), step + 1e-5f) << x;
        EXPECT_NEAR(M::FmCos(x), std::cos(x), step + 1e-5f) << x;
    }
}

TEST(MathHelperTrig, TableEntriesAndIndexing) {
    EXPECT_EQ(M::FmSin(0), 0.0f);
    EXPECT_EQ(M::FmSin(kPi / 2), M::SinTable()[256]);
    EXPECT_FLOAT_EQ(M::FmSin(kPi / 2), 1.0f);
    EXPECT_EQ(M::FmCos(2 * kPi), M::CosTable()[0]);
    EXPECT_EQ(M::FmCos(2 * kPi), 1.0f);
    EXPECT_EQ(M::FmSin(-0.001f), 0.0f);  // truncation toward zero
    EXPECT_FLOAT_EQ(M::FmSin(-kPi / 2), -1.0f);
    EXPECT_EQ(M::FmSin(-kPi / 2), M::SinTable()[768]);
    // Angles the int conversion cannot hold read entry 0 instead of being undefined.
    EXPECT_EQ(M::FmSin(std::nanf("")), 0.0f);
    EXPECT_EQ(M::FmCos(1e30f), 1.0f);
}

TEST(MathHelperRandom, RangeStaysInBoundsAndCoversThem) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = M::RND_RANGE(-2, 2);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 2);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(M::RND_RANGE(5, 4), 5);
    EXPECT_THROW(M::RND_RANGE(6, 4), std::out_of_range);
}

TEST(MathHelperRandom, RangeUpToIntMaxDoesNotOverflow) {
    for (int i = 0; i < 200; ++i) EXPECT_GE(M::RND_RANGE(INT_MAX - 1, INT_MAX), INT_MAX - 1);
    EXPECT_EQ(M::RND_RANGE(INT_MAX, INT_MAX), INT_MAX);
    for (int i = 0; i < 200; ++i) EXPECT_GE(M::RND_RANGE(INT_MIN, INT_MAX), INT_MIN);
}
