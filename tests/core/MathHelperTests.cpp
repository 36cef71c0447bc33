// MathHelper: trigonometry tables, random helpers, vectors, intersection tests and the digest.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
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
    // The range covers more than three turns on either side of zero. The stride of 0.0137 is no
    // multiple of the table step of about 0.0061, so the samples fall at varying places between
    // entries. Sine and cosine change by at most the change in angle, which gives the bound of one
    // step.
    for (float x = -20.0f; x < 20.0f; x += 0.0137f) {
        EXPECT_NEAR(M::FmSin(x), std::sin(x), step + 1e-5f) << x;
        EXPECT_NEAR(M::FmCos(x), std::cos(x), step + 1e-5f) << x;
    }
}

// An angle becomes an index by scaling a full turn to 1024 entries. A quarter turn is entry 256, a
// full turn wraps from 1024 to 0, and minus a quarter wraps from -256 to 768. -0.001 scales to
// about -0.16, which truncates to entry 0.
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
    // Entry 0 of the cosine table holds 1, so an unusable angle gives 1 here and 0 from the sine.
    EXPECT_EQ(M::FmCos(1e30f), 1.0f);
}

// Both bounds are included, so -2 to 2 has five possible values, and 2000 draws make missing one
// practically impossible. An upper bound one below the lower still returns the lower, but a gap of
// two throws.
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

// Adding one to an upper bound of INT_MAX would overflow an int. The full range holds 2^32 values,
// a count that does not fit in 32 bits either.
TEST(MathHelperRandom, RangeUpToIntMaxDoesNotOverflow) {
    for (int i = 0; i < 200; ++i) EXPECT_GE(M::RND_RANGE(INT_MAX - 1, INT_MAX), INT_MAX - 1);
    EXPECT_EQ(M::RND_RANGE(INT_MAX, INT_MAX), INT_MAX);
    for (int i = 0; i < 200; ++i) EXPECT_GE(M::RND_RANGE(INT_MIN, INT_MAX), INT_MIN);
}

// The result is a float without a fraction. The upper bound 5 is allowed but not demanded among
// the seen values, so the test does not depend on drawing it. For the large bounds, 3000000 times
// 1000 is 3000000000, above INT_MAX.
TEST(MathHelperRandom, FloatRangeGivesWholeNumbersOnPurpose) {
    std::set<float> seen;
    for (int i = 0; i < 3000; ++i) {
        float v = M::FLOAT_RND_RANGE(2, 5);
        ASSERT_EQ(v, std::trunc(v));
        ASSERT_GE(v, 2.0f);
        ASSERT_LE(v, 5.0f);
        seen.insert(v);
    }
    EXPECT_TRUE(seen.contains(2.0f) && seen.contains(3.0f) && seen.contains(4.0f));
    EXPECT_EQ(M::FLOAT_RND_RANGE(7, 7), 7.0f);
    // The thousandfold bounds are formed in 64 bits, so large bounds do not wrap.
    EXPECT_EQ(M::FLOAT_RND_RANGE(3000000, 3000000), 3000000.0f);
}

TEST(MathHelperRandom, MinusOneToOneStaysInRange) {
    // The extremes start reversed so that the first draw replaces both. The later checks at 0.9
    // show that the draws spread over nearly the whole range.
    float lo = 1, hi = -1;
    for (int i = 0; i < 10000; ++i) {
        float v = M::RND_MINUS1_1();
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, -0.9f);
    EXPECT_GT(hi, 0.9f);
}

// Most results are compared exactly because small whole numbers are exact in float.
TEST(MathHelperVectors, Operations) {
    EXPECT_EQ(M::VectAdd({1, 2}, {3, 5}), (Vector{4, 7}));
    EXPECT_EQ(M::VectSub({1, 2}, {3, 5}), (Vector{-2, -3}));
    EXPECT_EQ(M::VectNeg({1, -2}), (Vector{-1, 2}));
    EXPECT_EQ(M::VectMult({1, -2}, 3), (Vector{3, -6}));
    EXPECT_EQ(M::VectDiv({3, -6}, 3), (Vector{1, -2}));
    EXPECT_EQ(M::VectDot({1, 2}, {3, 4}), 11.0f);
    // The two perpendiculars are opposites: (x, y) becomes (-y, x) in one and (y, -x) in the
    // other.
    EXPECT_EQ(M::VectPerp({1, 2}), (Vector{-2, 1}));
    EXPECT_EQ(M::VectRperp({1, 2}), (Vector{2, -1}));
    EXPECT_TRUE(M::VectEqual({1, 2}, {1, 2}));
    // Equality has no tolerance: a difference of 0.0001 is enough to fail it.
    EXPECT_FALSE(M::VectEqual({1, 2}, {1, 2.0001f}));
    EXPECT_EQ(M::VectLength({3, 4}), 5.0f);
    EXPECT_EQ(M::VectDistance({1, 1}, {4, 5}), 5.0f);
    // Dividing Y by X loses the quadrant, so (-1, 1) gives the same angle as (1, -1). The
    // normalized variant keeps it and gives three eighths of a turn.
    EXPECT_FLOAT_EQ(M::VectAngle({-1, 1}), -kPi / 4);  // single-argument arctangent
    EXPECT_FLOAT_EQ(M::VectAngleNormalized({-1, 1}), 3 * kPi / 4);

    Vector unit = M::VectNormalize({3, 4});
    EXPECT_FLOAT_EQ(unit.X, 0.6f);
    EXPECT_FLOAT_EQ(unit.Y, 0.8f);
    // A zero vector has no direction and the division by its length gives no finite number, so
    // callers must rule out zero length first.
    EXPECT_FALSE(std::isfinite(M::VectNormalize(M::VectZero).X));
}

// The first check can be exact because it reads the same table entries. The others allow a small
// error, since the cosine stored for a quarter turn need not be exactly zero.
TEST(MathHelperVectors, RotationsUseTheFastTables) {
    Vector forward = M::VectForAngle(kPi / 2);
    EXPECT_EQ(forward, (Vector{M::CosTable()[256], M::SinTable()[256]}));
    Vector r = M::VectRotate({2, 0}, kPi / 2);
    EXPECT_NEAR(r.X, 0, 1e-6f);
    EXPECT_FLOAT_EQ(r.Y, 2);
    // The offset from the centre (1, 1) is (1, 0), which turns to (0, 1), and adding the centre
    // gives (1, 2).
    Vector around = M::VectRotateAround({2, 1}, kPi / 2, 1, 1);
    EXPECT_NEAR(around.X, 1, 1e-6f);
    EXPECT_FLOAT_EQ(around.Y, 2);
}

// Both 0 and 360 are valid results. Multiples of a turn from above end at 360, while -360 ends at
// 0. Three turns added to -730 give 350, and two taken from 725 give 5.
TEST(MathHelperGeometry, AngleTo0_360) {
    const std::pair<float, float> cases[] = {{-360, 0},  {360, 360}, {-730, 350}, {725, 5},
                                             {-10, 350}, {0, 0},     {720, 360},  {359.5f, 359.5f}};
    for (auto [in, out] : cases) EXPECT_FLOAT_EQ(M::AngleTo0_360(in), out) << in;
    // Far-out and non-finite angles return instead of looping forever.
    float far = M::AngleTo0_360(1e10f);
    // Floats near 1e10 lie 1024 apart, so subtracting 360 would round back to the same number.
    // Only the range is checked, as the angle within the turn is already lost.
    EXPECT_GE(far, 0.0f);
    EXPECT_LE(far, 360.0f);
    EXPECT_TRUE(std::isinf(M::AngleTo0_360(INFINITY)));
    EXPECT_TRUE(std::isnan(M::AngleTo0_360(NAN)));
}

TEST(MathHelperGeometry, SignsAndPointsInRectangles) {
    // Zero counts as positive: it agrees with 5 but not with -1.
    EXPECT_TRUE(M::SameSign(0, 5));
    EXPECT_TRUE(M::SameSign(-1, -2));
    EXPECT_FALSE(M::SameSign(0, -1));
    EXPECT_FALSE(M::SameSign(3, -0.5f));

    struct Case {
        float x, y;
        bool inside;
    };
    // The left and top edges belong to the rectangle and the right and bottom edges do not, so
    // rectangles placed side by side do not both claim a point on their shared edge.
    const Case cases[] = {
        {10, 5, false}, {0, 0, true}, {9.99f, 9.99f, true}, {5, 10, false}, {-0.01f, 5, false}};
    for (const Case& c : cases)
        EXPECT_EQ(M::PointInRect(c.x, c.y, 0, 0, 10, 10), c.inside) << c.x << "," << c.y;
}

// The result is relative to the origin of the first rectangle: 102 and 103 against an origin of
// 100 give 2 and 3. Without overlap a size turns negative, as in the last case where 10 - 20 gives
// -10, so callers must check the sign before using it.
TEST(MathHelperGeometry, RectInRectIntersectionClipsWithoutClamping) {
    EXPECT_EQ(M::RectInRectIntersection(0, 0, 10, 10, 5, 5, 10, 10), (Rectangle{5, 5, 5, 5}));
    EXPECT_EQ(M::RectInRectIntersection(0, 0, 10, 10, -3, -2, 6, 6), (Rectangle{0, 0, 3, 4}));
    EXPECT_EQ(M::RectInRectIntersection(100, 100, 10, 10, 102, 103, 2, 2), (Rectangle{2, 3, 2, 2}));
    EXPECT_EQ(M::RectInRectIntersection(0, 0, 10, 10, 20, 0, 5, 5), (Rectangle{20, 0, -10, 5}));
}

// Touching an edge or a corner counts as a hit. The corner cases are parallel diagonals: x + y =
// -2 misses the corner at the origin, 0 touches it and 1 cuts it.
TEST(MathHelperIntersection, LineInRect) {
    struct Case {
        float x1, y1, x2, y2;
        bool hit;
    };
    const Case cases[] = {
        {2, 2, 8, 8, true},       // inside
        {-3, 1, 1, -3, false},    // passes the corner outside
        {-2, 3, 3, -2, true},     // cuts the corner
        {12, 5, 10, 5, true},     // only touches the right edge
        {-1, 1, 1, -1, true},     // touches the corner point
        {-5, 5, 15, 5, true},     // crosses horizontally
        {5, -5, 5, 15, true},     // crosses vertically
        {11, -5, 11, 15, false},  // vertical, outside
        {-5, -5, -1, 20, false},  // both left
    };
    for (const Case& c : cases)
        EXPECT_EQ(M::LineInRect(c.x1, c.y1, c.x2, c.y2, 0, 0, 10, 10), c.hit)
            << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    // The point is left of the box (1) and beyond its far vertical edge (8), and the bits combine.
    // A point on the border has no bits set.
    EXPECT_EQ(M::Vcode(0, 0, 10, 10, -1, 11), 1 | 8);
    EXPECT_EQ(M::Vcode(0, 0, 10, 10, 10, 0), 0);
}

// End points belong to the segments, so a bare touch is a hit. Parallel segments miss when they
// lie on different lines, but two on the same line hit even across a gap.
TEST(MathHelperIntersection, LineInLine) {
    struct Case {
        float x1, y1, x2, y2, x3, y3, x4, y4;
        bool hit;
    };
    const Case cases[] = {
        {0, 0, 2, 0, 1, -1, 1, 1, true},   // crossing
        {0, 0, 2, 0, 3, -1, 3, 1, false},  // beyond the end
        {0, 0, 2, 0, 0, 1, 2, 1, false},   // parallel
        {0, 0, 2, 0, 2, 0, 3, 5, true},    // touching ends
        {0, 0, 2, 0, 1, 0, 1, 3, true},    // T-touch
        {0, 0, 1, 0, 5, 0, 6, 0, true},    // collinear without overlap still counts, as intended
    };
    for (const Case& c : cases)
        EXPECT_EQ(M::LineInLine(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4), c.hit)
            << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2 << " vs " << c.x3 << "," << c.y3 << "-"
            << c.x4 << "," << c.y4;
}

TEST(MathHelperIntersection, RotatedBoxes) {
    using Box = std::array<Vector, 4>;
    // The corners run around the box in order, so neighbours in the array share an edge; the
    // diamond below is listed the same way.
    auto rect = [](float x, float y, float w, float h) {
        return Box{Vector{x, y}, Vector{x + w, y}, Vector{x + w, y + h}, Vector{x, y + h}};
    };
    auto overlap = [](const Box& a, const Box& b) {
        return M::ObbInOBB(a[0], a[1], a[2], a[3], b[0], b[1], b[2], b[3]);
    };
    const Box a = rect(0, 0, 10, 10);
    // A diamond off the corner: A's own axes do not separate it, the diamond's axes do.
    const Box diamond{Vector{12, 9.5f}, Vector{14.5f, 12}, Vector{12, 14.5f}, Vector{9.5f, 12}};

    EXPECT_TRUE(overlap(a, rect(10, 0, 10, 10)));  // shared edge
    EXPECT_FALSE(overlap(a, rect(10.5f, 0, 10, 10)));
    EXPECT_TRUE(overlap(a, rect(2, 2, 1, 1)));  // contained
    EXPECT_TRUE(overlap(rect(2, 2, 1, 1), a));
    // The one-way test uses only the axes of its first box. The diamond starts at 9.5 on both
    // axes, inside the 10 of the square, so no gap shows. Along the diagonal, x + y reaches 20 in
    // the square and starts at 21.5 in the diamond, so the full test has to try both boxes.
    EXPECT_TRUE(M::Overlaps1Way(a, diamond));
    EXPECT_FALSE(overlap(a, diamond));
    EXPECT_FALSE(overlap(diamond, a));
}

// The text arrives as UTF-8 and is hashed as UTF-16 with the high byte first, so "abc" is six
// bytes: 00 61 00 62 00 63. Hashing the UTF-8 bytes directly would give other digests. The result
// is lowercase hex.
TEST(MathHelperHash, Sha256OfUtf16BigEndianText) {
    const std::pair<const char*, const char*> cases[] = {
        {"abc", "e265e98c934ff1ff7d55359eed484c4581b3c372bac922350c645fb5fd937280"},
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"\xC3\xA9\xF0\x9F\x98\x80",
         "99505e92bb7e3b4bc7b3ddbf96506df86bec0ffaa8371a59154b3b7ba1cd33e1"},  // é and a surrogate pair
        {"12345|level", "57bb8c8e525ec910084e3390f693a6ede413d0d1cdd396cd70b0f28757271256"},
        {"a\xFF"
         "b",
         "e85ca8e2ed9894946a25b30c292358b5f34b4ed3f4e10ec4b195e98880b22b47"},  // invalid byte: U+FFFD
        // 56 and 64 bytes: the length no longer fits the last block, and a whole block of text.
        {"0123456789abcdefghijklmnopqr", "e4a4c348707f0eeda83723f57c9b47d742bb5028bd89d1fbd49218435c3f06e9"},
        {"0123456789abcdefghijklmnopqrstuv",
         "62d0743e0e227394236cae2592505484258124ce93a9da9177a178e1f5c5fcc7"},
        {"The quick brown fox jumps over the lazy dog, twice over and then once more.",
         "ea03b39af6de61324b9215fb46240d33c89c96e528a806dc0af78e8f677c86f5"},  // three blocks
    };
    for (auto [text, digest] : cases) EXPECT_EQ(M::GetSHA256(text), digest) << text;
}

// Fractions are cut toward zero, numbers outside the int range stop at its nearest end, and NaN
// gives 0. A plain cast would be undefined for those last two groups, so the limits have to be
// tested before converting.
TEST(MathHelper, TruncateToInt32HoldsOutsideNumbersToTheIntRange) {
    const std::pair<double, int32_t> cases[] = {
        {0.0, 0},
        {-0.9, 0},
        {2.9, 2},
        {-2.9, -2},
        {2147483646.5, 2147483646},
        {6442450941.0, INT_MAX},  // 2147483647 scaled by 3
        {-6442450944.0, INT_MIN},
        {1e300, INT_MAX},
        {-1e300, INT_MIN},
        {std::numeric_limits<double>::infinity(), INT_MAX},
        {-std::numeric_limits<double>::infinity(), INT_MIN},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& [value, whole] : cases) EXPECT_EQ(M::TruncateToInt32(value), whole) << value;
}
