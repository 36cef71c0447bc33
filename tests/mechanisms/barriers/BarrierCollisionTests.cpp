// The barrier hit test: a barrier line across the square around the point, and the swept move.
#include "mechanisms/barriers/BarrierCollision.h"

#include <gtest/gtest.h>

#include "core/MathHelper.h"

namespace corvx {
namespace {

// A horizontal bar 200 long at y 500 and a second line 10 below it.
const BarrierSegment kUpper{{400, 500}, {600, 500}};
const BarrierSegment kLower{{400, 510}, {600, 510}};

// One row of the table. Where the position and the previous one are equal, the point stands still
// and the square alone decides.
struct HitCase {
    const char* what;
    bool sweep;
    // Moving from y 300 to y 700 with radius 40, the squares at both ends miss the bar, so a hit
    // can come from the sweep alone.
    Vector position, previous;
    // Half the side of the square: at y 460 a radius of 40 reaches y 500 and touches the upper
    // line. At y 545 the square spans 505 to 585, so the lower line alone gives the hit.
    float radius;
    bool expected;
};

class BarrierCollisionHits : public ::testing::TestWithParam<HitCase> {};

TEST_P(BarrierCollisionHits, AsTheSquareAndTheSweepSay) {
    const HitCase& c = GetParam();
    // The description is printed on failure because the generated test names carry just an index.
    EXPECT_EQ(BarrierCollision::Hits(c.sweep, kUpper, kLower, c.position, c.previous, c.radius), c.expected)
        << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BarrierCollisionHits,
    ::testing::Values(
        HitCase{"the upper line crosses the square", false, {500, 470}, {500, 470}, 40, true},
        HitCase{"the lower line crosses the square", false, {500, 545}, {500, 545}, 40, true},
        HitCase{"touching the square's edge counts", false, {500, 460}, {500, 460}, 40, true},
        HitCase{"clear of both lines", false, {500, 400}, {500, 400}, 40, false},
        HitCase{"beyond the bar's end", false, {700, 505}, {700, 505}, 40, false},
        HitCase{"a pass through between steps without sweep", false, {500, 700}, {500, 300}, 40, false},
        HitCase{"a pass through between steps with sweep", true, {500, 700}, {500, 300}, 40, true},
        HitCase{"a sweep beside the bar", true, {700, 700}, {700, 300}, 40, false},
        HitCase{"a sweep from a position never set", true, {500, 700}, MathHelper::VectUndefined, 40, false},
        HitCase{"a spike's small square", true, {500, 520}, {500, 521}, 15, true}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace corvx
