// Ribbon traces: the sampled centre line, the strip's widths and normals, the head glow, the colour
// gradients' ends and the cached strip array.
#include "visual/traces/RibbonFingerTrace.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "visual/traces/FingerTraceKit.h"
#include "visual/traces/NamedTracePresets.h"
#include "visual/traces/RibbonFingerTraceStyles.h"

namespace corvx {
namespace {

using testing::ExpectNear;

// Keeps only X and Y, so a strip vertex can be compared with a flat sample position.
Vector At(const VertexPositionColor& v) {
    return {v.position.X, v.position.Y};
}

class RibbonTraceTest : public testing::FingerTraceTestBase {};

// Two control points give three samples, the middle one at the halfway mark, and each sample gives
// two vertices, so the strip has six. The summary also fixes the order: a blend state is set
// before the strip and a different one is left behind after it.
TEST_F(RibbonTraceTest, OneSegmentMakesThreeSamplesAndAPointedStripOfSix) {
    ClassicFingerTrace trace;
    trace.Append(0, 0);
    trace.Append(100, 0);
    EXPECT_EQ(trace.snapshot->points, (std::vector<Vector>{{0, 0}, {50, 0}, {100, 0}}));
    trace.Draw();
    EXPECT_EQ(DrawSummary(), "blend 770,771 | ribbon 6 | blend 1,771");
    const auto& strip = backend->Last("DrawTriangleStrip").colorVertices;
    ASSERT_EQ(strip.size(), 6u);
    // Half-widths 1 at the tail, 1 + 12 t inside, and 1 again at the finger.
    const Vector expected[] = {{0, -1}, {0, 1}, {50, -7}, {50, 7}, {100, -1}, {100, 1}};
    // Vertices come in pairs, one pair per sample, offset to either side of the centre line. At t
    // = 0.5 the half-width is 1 + 12 * 0.5 = 7, hence y = -7 and 7 around (50, 0).
    for (int v = 0; v < 6; ++v) ExpectNear(At(strip[v]), expected[v]);
    for (const auto& v : strip) EXPECT_EQ(v.color, Color::White);
}

TEST_F(RibbonTraceTest, TheCentreLineIsOneBezierCurveFromTailToHead) {
    ClassicFingerTrace trace;
    trace.Append(0, 0);
    trace.Append(100, 0);
    trace.Append(100, 100);
    // Control points (0,0), (100,0), (100,100): five samples of the quadratic curve through them.
    const std::vector<Vector>& points = trace.snapshot->points;
    ASSERT_EQ(points.size(), 5u);
    // At t = 0.25 the weights are 0.5625, 0.375 and 0.0625, so x = 37.5 + 6.25 = 43.75 and y =
    // 6.25. The middle control point pulls the curve but is not on it; the nearest sample is (75,
    // 25).
    const Vector expected[] = {{0, 0}, {43.75f, 6.25f}, {75, 25}, {93.75f, 56.25f}, {100, 100}};
    for (int i = 0; i < 5; ++i) ExpectNear(points[i], expected[i]);
    EXPECT_EQ(trace.GetControlPoints(), (std::vector<Vector>{{0, 0}, {100, 0}, {100, 100}}));
}

// Directions are plain differences, neither halved nor normalised. Index 2 takes points[3] -
// points[1] = (20, 10), while the last index can only look back, (30, 10) - (10, 10) = (20, 0). A
// lone point has no neighbour and yields zero.
TEST_F(RibbonTraceTest, TangentsAreCentralInsideAndOneSidedAtTheEnds) {
    const std::vector<Vector> points{{0, 0}, {10, 0}, {10, 10}, {30, 10}};
    EXPECT_EQ(RibbonFingerTrace::GetPointDirection(points, 0), (Vector{10, 0}));
    EXPECT_EQ(RibbonFingerTrace::GetPointDirection(points, 1), (Vector{10, 10}));
    EXPECT_EQ(RibbonFingerTrace::GetPointDirection(points, 2), (Vector{20, 10}));
    EXPECT_EQ(RibbonFingerTrace::GetPointDirection(points, 3), (Vector{20, 0}));
    EXPECT_EQ(RibbonFingerTrace::GetPointDirection({{5, 5}}, 0), (Vector{0, 0}));
}

// Equal samples have no direction, hence no normal to widen along. Both vertices of a pair then
// land on the sample itself, and the strip keeps its six vertices instead of dropping the
// duplicates.
TEST_F(RibbonTraceTest, CoincidentSamplesCollapseTheirVertices) {
    ClassicFingerTrace trace;
    trace.Append(40, 40);
    trace.Append(40, 40);
    trace.Draw();
    const auto& strip = backend->Last("DrawTriangleStrip").colorVertices;
    ASSERT_EQ(strip.size(), 6u);
    for (const auto& v : strip) ExpectNear(At(v), {40, 40});
}

// Neither an empty trace nor one with a single point has a segment, so each Draw issues just the
// closing blend and no strip. Update must cope with the single point too.
TEST_F(RibbonTraceTest, WithoutASegmentOnlyTheClosingStateIsSet) {
    StarFingerTrace trace;
    trace.Draw();
    trace.Append(10, 10);
    trace.Update(0.016f);
    trace.Draw();
    EXPECT_EQ(DrawSummary(), "blend 1,771 | blend 1,771");
    EXPECT_TRUE(trace.snapshot->points.empty());
}

TEST_F(RibbonTraceTest, TheHeadGlowSitsAtTheNewestSegmentStartAndGrowsWithTheStroke) {
    StarFingerTrace trace;
    trace.Append(0, 0);
    trace.Append(0, 20);
    trace.Append(0, 40);  // two segments moving down at 20 per move
    trace.Update(0.001f);
    EXPECT_EQ(trace.headPoint, (Vector{0, 20}));
    EXPECT_FLOAT_EQ(trace.headIntensity, 2.0f / 5.0f);  // fewer than five segments limit it
    // The glow is the last sprite in the snapshot; its alpha repeats headIntensity and its
    // rotation follows the stroke, 180 for one heading towards larger y.
    const FingerTraceSpritePose& glow = trace.snapshot->sprites.back();
    EXPECT_EQ(glow.Kind, FingerTraceSpriteKind::Glow);
    EXPECT_EQ(glow.TextureResourceName, "traces_qvr2_glow");
    EXPECT_EQ(glow.QuadIndex, 0);
    EXPECT_EQ(glow.Position, (Vector{0, 20}));
    EXPECT_FLOAT_EQ(glow.Rotation, 180);
    EXPECT_FLOAT_EQ(glow.Alpha, 0.4f);
    EXPECT_EQ(glow.TranslateY, 48);
    EXPECT_EQ(glow.BlendMode, FingerTraceBlendMode::Alpha);

    // Once there are five segments the pointer's speed decides: slower moves dim it.
    for (int i = 1; i <= 8; ++i) trace.Append(0, 40 + 3.0f * i);
    trace.Update(0.001f);
    EXPECT_EQ(trace.directions.size(), 10u);
    // Two segments of length 20 and eight of length 3 total 64; the mean over ten segments is 6.4,
    // and a further division by 10 gives 0.64.
    EXPECT_NEAR(trace.headIntensity, (2 * 20 + 8 * 3) / 10.0f / 10.0f, 1e-5);

    trace.Reset();
    EXPECT_EQ(trace.headIntensity, 0);
    EXPECT_EQ(trace.headPoint, (Vector{0, 0}));
}

TEST_F(RibbonTraceTest, StylesWithoutAGlowShowNone) {
    const std::shared_ptr<RibbonFingerTrace> traces[] = {std::make_shared<ClassicFingerTrace>(),
                                                         std::make_shared<RedFingerTrace>()};
    for (const auto& trace : traces) {
        trace->Append(0, 0);
        trace->Append(50, 0);
        trace->Update(0.001f);
        for (const auto& sprite : trace->snapshot->sprites)
            EXPECT_NE(sprite.Kind, FingerTraceSpriteKind::Glow);
    }
}

// GetRibbonColor runs from the tail at t = 0 to the head at t = 1. Its channels are floats that
// may exceed 1, as the star head shows, so a caller must not assume a range of 0 to 1.
TEST_F(RibbonTraceTest, GradientEndsAndTheGoldenClamp) {
    struct Case {
        const char* name;
        std::shared_ptr<RibbonFingerTrace> trace;
        RGBAColor tail, head;
    } cases[] = {
        {"classic", std::make_shared<ClassicFingerTrace>(), {1, 1, 1, 1}, {1, 1, 1, 1}},
        {"star", std::make_shared<StarFingerTrace>(), {1, 0.30196f, 0.99216f, 1}, {1, 1.00094f, 1.01592f, 1}},
        // The red and winter ribbons fade in from a transparent tail.
        {"winter", std::make_shared<WinterFingerTrace>(), {0.13f, 0.59608f, 0.75686f, 0}, {1, 1, 1, 1}},
        {"red",
         std::make_shared<RedFingerTrace>(),
         {0.7882f, 0.2157f, 0.298f, 0},
         {0.96706f, 0.45490f, 0.31922f, 1}},
        {"easter", std::make_shared<EasterFingerTrace>(), {0.14118f, 0.81961f, 0.87451f, 1}, {1, 1, 1, 1}},
        {"birthday", std::make_shared<MimboBirthdayFingerTrace>(), {1, 0.87451f, 0.0549f, 1}, {1, 1, 1, 1}},
        {"school", std::make_shared<BackToSchoolFingerTrace>(), {1, 0.87451f, 0.0549f, 1}, {1, 1, 1, 1}},
        {"alphabet", std::make_shared<AlphabetFingerTrace>(), {1, 0.87451f, 0.0549f, 1}, {1, 1, 1, 1}},
        {"easter 2016", std::make_shared<Easter2016FingerTrace>(), {1, 0.87451f, 0.0549f, 1}, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        for (auto [t, expected] : {std::pair{0.0f, c.tail}, std::pair{1.0f, c.head}}) {
            const RGBAColor color = c.trace->GetRibbonColor(t);
            EXPECT_NEAR(color.r, expected.r, 1e-4) << c.name << " t " << t;
            EXPECT_NEAR(color.g, expected.g, 1e-4) << c.name << " t " << t;
            EXPECT_NEAR(color.b, expected.b, 1e-4) << c.name << " t " << t;
            EXPECT_NEAR(color.a, expected.a, 1e-4) << c.name << " t " << t;
        }
    }
    // Past a third of the way the unclamped gold overshoots white; clamped it stays white.
    const RGBAColor loose = NamedTracePresets::GetGoldenRibbonColor(0.4f, false);
    EXPECT_GT(loose.g, 1);
    EXPECT_GT(loose.b, 1);
    EXPECT_EQ(NamedTracePresets::GetGoldenRibbonColor(0.4f, true), (RGBAColor{1, 1, 1, 1}));
    // Packing limits each channel, so the overshoot becomes full white instead of wrapping round.
    EXPECT_EQ(loose.ToColor(), Color::White) << "both saturate once packed";
}

TEST_F(RibbonTraceTest, TheStripArrayOnlyGrows) {
    ClassicFingerTrace trace;
    trace.EnsureRibbonCache(10);
    const VertexPositionColor* first = trace.ribbonVertices.data();
    // A smaller request keeps both the buffer and its size, so the array can be longer than the
    // strip being drawn. The vertex count must therefore be passed separately.
    trace.EnsureRibbonCache(4);
    EXPECT_EQ(trace.ribbonVertices.data(), first);
    EXPECT_EQ(trace.ribbonVertices.size(), 10u);

    // A burst of moves within one frame lengthens the ribbon past any earlier size.
    trace.Append(0, 0);
    for (int i = 1; i <= 60; ++i) trace.Append(7.0f * i, (i % 2) * 9.0f);
    trace.Draw();
    const auto& call = backend->Last("DrawTriangleStrip");
    // n control points give 2n - 1 samples and twice as many vertices: 2 * (2 * 61 - 1) = 242.
    EXPECT_EQ(call.args.at(1), "242");  // 61 control points, 121 samples
    EXPECT_EQ(trace.ribbonVertices.size(), 242u);
}

}  // namespace
}  // namespace corvx
