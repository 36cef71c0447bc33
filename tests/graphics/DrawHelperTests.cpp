// Tests of the drawing helpers: the points they compute and the vertices they hand the render backend.
#include "graphics/DrawHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "support/RecordingRenderBackend.h"
#include "visual/TextureKit.h"

namespace corvx {
namespace {

using testing::MakeTexture;
using testing::ReadQuad;
using testing::RenderCall;
using testing::ScopedRecordingBackend;

constexpr float Pi = 3.1415927f;
// The colour channels are zero as well as the alpha, and the fade edges are compared with it
// exactly, so a red with zero alpha would not match.
constexpr Color Transparent{0, 0, 0, 0};
constexpr RGBAColor Red{1, 0, 0, 1};

// Distance in the drawing plane, with Z left out. The arc tests use it to tell which edge of a
// band a vertex lies on.
float Distance(const Vector3& p, float cx, float cy) {
    return std::hypot(p.X - cx, p.Y - cy);
}

// GoogleTest builds a new fixture for each test, so the recorded calls start empty. A test that
// counts again after an earlier draw has to call ClearCalls itself.
class DrawHelperTest : public ::testing::Test {
protected:
    ScopedRecordingBackend backend;
};

// ---- Points

TEST(DrawHelperPointsTest, BezierInterpolatesWithoutTouchingTheCallersPoints) {
    const Vector a{0, 0}, b{8, 4};
    // A quarter of the way from (0, 0) to (8, 4).
    EXPECT_EQ(DrawHelper::Calc2PointBezier(a, b, 0.25f), (Vector{2, 1}));

    std::vector<Vector> two{a, b};
    EXPECT_EQ(DrawHelper::CalcPathBezier(two, 2, 0.25f), (Vector{2, 1}));
    // With a count of 1 the second point is ignored, so the result is the first point whatever t
    // is.
    EXPECT_EQ(DrawHelper::CalcPathBezier(two, 1, 0.25f), (Vector{0, 0}));

    // A quadratic curve at its middle: 0.25 p0 + 0.5 p1 + 0.25 p2.
    std::vector<Vector> three{{0, 0}, {4, 8}, {8, 0}};
    // X is 0.5 * 4 + 0.25 * 8 = 4 and Y is 0.5 * 8 = 4.
    EXPECT_EQ(DrawHelper::CalcPathBezier(three, 3, 0.5f), (Vector{4, 4}));
    // A reduction done in the caller's own array would have overwritten this middle point.
    EXPECT_EQ(three[1], (Vector{4, 8}));
    // A count past the array reads only what is there.
    EXPECT_EQ(DrawHelper::CalcPathBezier(three, 9, 0.5f), (Vector{4, 4}));

    // Curves of other degrees one after the other (the reduction reuses its scratch space): a cubic
    // at t = 0.5 is 1/8 (p0 + 3 p1 + 3 p2 + p3), then the quadratic again.
    std::vector<Vector> four{{0, 0}, {0, 8}, {8, 8}, {8, 0}};
    // X is (3 * 8 + 8) / 8 = 4 and Y is (3 * 8 + 3 * 8) / 8 = 6.
    EXPECT_EQ(DrawHelper::CalcPathBezier(four, 4, 0.5f), (Vector{4, 6}));
    EXPECT_EQ(DrawHelper::CalcPathBezier(three, 3, 0.5f), (Vector{4, 4}));
    // At t = 0 and t = 1 the curve has to meet its end points exactly, with no rounding left over.
    EXPECT_EQ(DrawHelper::CalcPathBezier(four, 4, 0.0f), (Vector{0, 0}));
    EXPECT_EQ(DrawHelper::CalcPathBezier(four, 4, 1.0f), (Vector{8, 0}));
}

// The point at t of the Bezier curve by de Casteljau's reduction in long double: what both ways of
// sampling are held against.
Vector ReferenceBezier(const std::vector<Vector>& points, int count, float t) {
    // The coordinates are kept apart in long double, so that they are rounded to float just once,
    // on return. The count must be at least 1 and no more than the number of points.
    std::vector<long double> x, y;
    for (int i = 0; i < count; ++i) x.push_back(points[i].X), y.push_back(points[i].Y);
    const long double u = t;
    // Each pass blends neighbours and leaves one point fewer, until x[0] and y[0] hold the result.
    // Working in place is correct because entry i reads entry i + 1 before that one is
    // overwritten.
    for (int n = count - 1; n >= 1; --n)
        for (int i = 0; i < n; ++i)
            x[i] = x[i] * (1 - u) + x[i + 1] * u, y[i] = y[i] * (1 - u) + y[i + 1] * u;
    return {static_cast<float>(x[0]), static_cast<float>(y[0])};
}

// Up to BezierReductionPointsMax points the samples must equal CalcPathBezier bit for bit. Above
// it they are held to the reference within a tolerance.
TEST(DrawHelperPointsTest, SampledCurvesAreTheReductionsUpToItsLimitAndTheSameCurveBeyond) {
    // A rope-like polygon wandering over a wide map, as long as a rope gets.
    std::vector<Vector> points;
    // X swings between about -35000 and 25000 while Y climbs to about 20000, so rounding errors in
    // large coordinates would show.
    for (int i = 0; i < 256; ++i)
        points.push_back({30000.0f * std::sin(0.37f * static_cast<float>(i)) - 5000,
                          80.0f * static_cast<float>(i) + 900.0f * std::cos(1.3f * static_cast<float>(i))});
    std::vector<Vector> samples;
    for (const int count : {2, 3, 17, DrawHelper::BezierReductionPointsMax}) {
        // Four steps for each segment of the polygon: 17 points give 64 steps, and 65 samples with
        // both ends included.
        const int steps = (count - 1) * 4;
        DrawHelper::CalcPathBezierSamples(points, count, steps, steps + 1, samples);
        ASSERT_EQ(samples.size(), static_cast<size_t>(steps + 1));
        // Exact equality also fixes how t is formed: sample k lies at the float quotient k /
        // steps, so another way of stepping t could differ in the last bit.
        for (int k = 0; k <= steps; ++k)
            ASSERT_EQ(samples[k], DrawHelper::CalcPathBezier(
                                      points, count, static_cast<float>(k) / static_cast<float>(steps)))
                << count << " points, sample " << k;
    }
    // Starting one point above the limit checks the switch between the two ways of sampling from
    // both sides.
    for (const int count : {DrawHelper::BezierReductionPointsMax + 1, 100, 256}) {
        const int steps = (count - 1) * 4;
        // The last sample left out, as a chain samples.
        DrawHelper::CalcPathBezierSamples(points, count, steps, steps, samples);
        ASSERT_EQ(samples.size(), static_cast<size_t>(steps));
        EXPECT_EQ(samples.front(), points.front());
        for (int k = 0; k < steps; ++k) {
            // The step count stays the divisor although one sample fewer is asked for, so the
            // samples end one step short of t = 1.
            const Vector expected =
                ReferenceBezier(points, count, static_cast<float>(k) / static_cast<float>(steps));
            // Within a float's rounding of the exact curve.
            ASSERT_NEAR(samples[k].X, expected.X, std::max(1e-3f, std::fabs(expected.X) * 2e-7f))
                << count << " points, sample " << k;
            // The relative part allows 0.004 at 20000. Below 5000 the fixed 1e-3 is the larger one
            // and takes over.
            ASSERT_NEAR(samples[k].Y, expected.Y, std::max(1e-3f, std::fabs(expected.Y) * 2e-7f))
                << count << " points, sample " << k;
        }
        // One more sample puts the last at t = 1, where it must be the last control point exactly.
        DrawHelper::CalcPathBezierSamples(points, count, steps, steps + 1, samples);
        EXPECT_EQ(samples.back(), points[static_cast<size_t>(count) - 1]);
    }
}

TEST(DrawHelperPointsTest, CircleAndArcPoints) {
    // Four points fill eight floats. The two spare ones keep -99 unless the circle writes a
    // closing point.
    std::vector<float> out(10, -99);
    DrawHelper::CalcCircle(0, 0, 1, 4, out);
    const float circle[8] = {1, 0, 0, 1, -1, 0, 0, -1};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(out[i], circle[i], 1e-6) << i;
    EXPECT_EQ(out[8], -99) << "the first point is not repeated";

    // Unlike the circle, the arc includes its end angle: three points over Pi lie at 0, Pi / 2 and
    // Pi.
    std::vector<float> arc(6);
    DrawHelper::CalcCurve(10, 20, 2, 0, Pi, 3, arc);
    const float expected[6] = {12, 20, 10, 22, 8, 20};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(arc[i], expected[i], 1e-5) << i;

    // A count of zero must write nothing, which the preset sevens show.
    std::vector<float> untouched(4, 7);
    DrawHelper::CalcCircle(0, 0, 1, 0, untouched);
    DrawHelper::CalcCurve(0, 0, 1, 0, 1, 0, untouched);
    EXPECT_EQ(untouched, (std::vector<float>(4, 7)));

    // More points than the array holds write only what fits.
    std::vector<float> small(4);
    // Four floats hold two of the 100 points, so the writing has to be limited by the array's size
    // as well as by the count.
    DrawHelper::CalcCircle(0, 0, 1, 100, small);
    DrawHelper::CalcCurve(0, 0, 1, 0, 1, 100, small);
}

// ---- Bands and lines

TEST_F(DrawHelperTest, ArcBandStripRunsBetweenTheFadeEdges) {
    DrawHelper::DrawAntialiasedCurve2(81, 100, 100, 50, 0, Pi / 2, 10, 2, Red);
    const RenderCall& strip = backend->Last("DrawTriangleStrip");
    // The strip opens with one vertex, adds 12 for every two steps along the arc and closes with
    // one: 80 / 2 * 12 + 2 = 482.
    ASSERT_EQ(strip.colorVertices.size(), 482u);
    const auto& v = strip.colorVertices;

    // First and last: transparent, on the outer fade edge at the start and end angles.
    EXPECT_EQ(v.front().color, Transparent);
    EXPECT_EQ(v.back().color, Transparent);
    // The outer fade edge lies at radius 50 + 2 = 52, so the arc starts at (152, 100) and, a
    // quarter turn on, ends at (100, 152).
    EXPECT_NEAR(v.front().position.X, 152, 1e-3);
    EXPECT_NEAR(v.front().position.Y, 100, 1e-3);
    EXPECT_NEAR(v.back().position.X, 100, 1e-2);
    EXPECT_NEAR(v.back().position.Y, 152, 1e-2);

    // One pass: A1, B0, B1, C0, C1, D0, D2, C1, C2, B1, B2, A1 after A0.
    const float radii[12] = {52, 50, 50, 40, 40, 38, 38, 40, 40, 50, 50, 52};
    // Vertex 0 is A0, so the pass starts at index 1. The radii follow from radius 50, width 10 and
    // fade 2: A at 52, B at 50, C at 40 and D at 38.
    for (int k = 0; k < 12; ++k) {
        EXPECT_NEAR(Distance(v[1 + k].position, 100, 100), radii[k], 1e-3) << k;
        const bool edge = radii[k] == 52 || radii[k] == 38;
        EXPECT_EQ(v[1 + k].color, edge ? Transparent : Red.ToColor()) << k;
    }
}

TEST_F(DrawHelperTest, ArcBandRefusesPointCountsItCannotWalk) {
    // Each pass uses up two steps of the arc, so the count must be odd and at least 3.
    for (int n : {80, 2, 1, 0, -3}) {
        EXPECT_THROW(DrawHelper::DrawAntialiasedCurve2(n, 0, 0, 10, 0, 1, 2, 1, Red), std::invalid_argument)
            << n;
    }
    // The count is refused before a strip reaches the backend.
    EXPECT_EQ(backend->Count("DrawTriangleStrip"), 0);
    DrawHelper::DrawAntialiasedCurve2(3, 0, 0, 10, 0, 1, 2, 1, Red);
    // The smallest count makes a single pass: 12 + 2 = 14 vertices.
    EXPECT_EQ(backend->Last("DrawTriangleStrip").colorVertices.size(), 14u);
}

TEST_F(DrawHelperTest, CircleIntersectionDrawsOnlyAnOverlappingRim) {
    struct Case {
        const char* name;
        float x1, y1, r1, x2, y2, r2;
    };
    // The rims cross at two points only if the centre distance lies strictly between the
    // difference and the sum of the radii. Touching at 10 + 20 = 30 is already too far, and
    // coincident centres give no direction from one to the other.
    const Case nothing[] = {
        {"touching from outside", 0, 0, 10, 30, 0, 20},
        {"apart", 0, 0, 10, 50, 0, 20},
        {"second inside the first", 0, 0, 30, 5, 0, 10},
        {"first inside the second", 5, 0, 10, 0, 0, 30},
        {"coincident centres, second larger", 7, 7, 10, 7, 7, 20},
        {"coincident centres, equal", 7, 7, 10, 7, 7, 10},
    };
    for (const Case& c : nothing) {
        // The calls are not cleared between cases, so one unwanted draw would fail the later cases
        // too.
        DrawHelper::DrawCircleIntersection(81, c.x1, c.y1, c.r1, c.x2, c.y2, c.r2, 3, Red);
        EXPECT_EQ(backend->calls.size(), 0u) << c.name;
    }

    // Overlapping circles: the coloured outer edge of the band ends on the first circle's rim.
    for (float x2 : {15.0f, -15.0f}) {
        // The rims cross at X = 7.5 and Y = about 6.6 on either side of the axis, mirrored for
        // -15, so the arc's angles must work out in both directions.
        backend->ClearCalls();
        DrawHelper::DrawCircleIntersection(81, 0, 0, 10, x2, 0, 10, 3, Red);
        const auto& v = backend->Last("DrawTriangleStrip").colorVertices;
        ASSERT_EQ(v.size(), 482u) << x2;
        for (const auto& p : v) ASSERT_TRUE(std::isfinite(p.position.X) && std::isfinite(p.position.Y));
        // After A0 and A1, index 2 is the first vertex on the coloured outer edge. The third from
        // the end is its counterpart at the other end of the arc.
        EXPECT_NEAR(Distance(v[2].position, 0, 0), 10, 1e-3) << "B at the start, x2 " << x2;
        EXPECT_NEAR(Distance(v[v.size() - 3].position, 0, 0), 10, 1e-3) << "B at the end, x2 " << x2;
        EXPECT_NEAR(Distance(v[2].position, x2, 0), 10, 1e-3);
        // The arc bulges into the first circle, not away from it.
        EXPECT_LT(Distance(v[v.size() / 2].position, 0, 0), 10);
    }
}

TEST(DrawHelperLinesTest, SoftLineHasACoreOneUnitInsideItsFadingEdges) {
    // The size 3 counts from the line to each side. Each pair of vertices holds the start and end
    // of one edge, at 3, 2, -2 and -3 across the line.
    auto v = DrawHelper::BuildAntialiasedLineVertices(0, 0, 10, 0, 3, Red);
    ASSERT_EQ(v.size(), 8u);
    // The unit normal of (10, 0) is (0, 1).
    const float ys[8] = {3, 3, 2, 2, -2, -2, -3, -3};
    const float xs[8] = {0, 10, 0, 10, 0, 10, 0, 10};
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(v[i].position.X, xs[i], 1e-6) << i;
        EXPECT_NEAR(v[i].position.Y, ys[i], 1e-6) << i;
        EXPECT_EQ(v[i].color, (i == 0 || i == 1 || i == 6 || i == 7) ? Transparent : Red.ToColor()) << i;
    }
}

TEST(DrawHelperCacheTest, CachesGrowToExactlyTheLengthAskedAndNeverShrink) {
    std::vector<float> cache;
    EXPECT_EQ(DrawHelper::GetFloatCache(cache, 5).size(), 5u);
    cache[4] = 42;
    // Asking for less keeps the longer array, so a caller has to go by its own count and not by
    // the size of the cache.
    EXPECT_EQ(DrawHelper::GetFloatCache(cache, 3).size(), 5u);
    EXPECT_EQ(cache[4], 42) << "a long enough array is returned unchanged";
    // The returned reference is the cache itself, so the growth is kept for the next call.
    EXPECT_EQ(&DrawHelper::GetFloatCache(cache, 9), &cache);
    EXPECT_EQ(cache.size(), 9u);
}

// ---- Rectangles and outlines

TEST_F(DrawHelperTest, SolidRectangleIsOneStripInTheColour) {
    DrawHelper::DrawSolidRectWOBorder(1, 2, 30, 40, {0, 0, 1, 0.5f});
    const auto& v = backend->Last("DrawTriangleStrip").colorVertices;
    ASSERT_EQ(v.size(), 4u);
    // The corners run in strip order, top left, top right, bottom left, bottom right, so the two
    // triangles share the diagonal between the middle two.
    const Vector3 corners[4] = {{1, 2, 0}, {31, 2, 0}, {1, 42, 0}, {31, 42, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].position, corners[i]);
        // Half alpha is 127.5 of 255 and is cut down to 127, not rounded up.
        EXPECT_EQ(v[i].color, (Color{0, 0, 255, 127}));
    }
}

TEST_F(DrawHelperTest, OutlinesAreClosedLineStrips) {
    DrawHelper::DrawRect(0, 0, 10, 5, Red);
    const auto& rect = backend->Last("DrawLineStrip").colorVertices;
    // Four corners plus the first one again, since a line strip does not close itself.
    ASSERT_EQ(rect.size(), 5u);
    EXPECT_EQ(rect[2].position, (Vector3{10, 5, 0}));
    EXPECT_EQ(rect[4], rect[0]);

    const float hexagon[12] = {0, 0, 1, 0, 2, 1, 1, 2, 0, 2, -1, 1};
    DrawHelper::DrawPolygon(hexagon, 6, Red);
    const float triangle[6] = {5, 5, 6, 5, 5, 6};
    DrawHelper::DrawPolygon(triangle, 3, Red);
    const auto& last = backend->Last("DrawLineStrip").colorVertices;
    // Three points and the closing one. The hexagon before it needed seven vertices.
    ASSERT_EQ(last.size(), 4u) << "a smaller outline after a larger one draws only its own points";
    EXPECT_EQ(last[3].position, (Vector3{5, 5, 0}));
}

// ---- Tiling

class DrawHelperTilingTest : public DrawHelperTest {
protected:
    // One 100 x 50 quad at (200, 100) of a 400 x 200 texture.
    std::shared_ptr<Texture2D> texture = MakeTexture(400, 200, {{0, 0, 10, 10}, {200, 100, 100, 50}});
};

TEST_F(DrawHelperTilingTest, TilesAreCroppedOnTheRightAndBottom) {
    // A width of 250 takes two whole tiles of 100 and half of a third, in one row.
    DrawHelper::DrawImageTiledInternal(texture, 1, true, 10, 20, 250, 50);
    EXPECT_EQ(backend->Last("BindTexture").texture, texture);
    const RenderCall& list = backend->Last("DrawTriangleList");
    ASSERT_EQ(list.texturedVertices.size(), 12u);
    // Each tile adds four vertices and two triangles, so its indices are those of the tile before
    // plus 4.
    EXPECT_EQ(list.indices, (std::vector<uint16_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7, 8, 9, 10, 10, 9, 11}));

    // The third tile starts at vertex 8 and at X = 10 + 2 * 100 = 210.
    const auto last = ReadQuad(list.texturedVertices, 8);
    EXPECT_EQ(last.position, (Rectangle{210, 20, 50, 50}));
    // Left is 200 / 400 = 0.5 and right is (200 + 50) / 400 = 0.625, so cropping shortens the
    // texture area along with the tile instead of squeezing the picture.
    EXPECT_FLOAT_EQ(last.left, 0.5f);
    EXPECT_FLOAT_EQ(last.right, 0.625f) << "the last copy shows the quad's left half";
    EXPECT_FLOAT_EQ(last.top, 0.5f);
    EXPECT_FLOAT_EQ(last.bottom, 0.75f);
}

TEST_F(DrawHelperTilingTest, ARectangleOfTheQuadsOwnSizeDrawsItOnce) {
    // The extra 0.0005 counts as equal to the quad's width. Otherwise a second tile would be drawn
    // as a sliver.
    DrawHelper::DrawImageTiledInternal(texture, 1, true, 0, 0, 100.0005f, 50);
    EXPECT_EQ(backend->Count("DrawTriangleList"), 0);
    const auto drawn = ReadQuad(backend->Last("DrawTriangleStrip").texturedVertices);
    EXPECT_EQ(drawn.position, (Rectangle{0, 0, 100, 50}));
}

TEST_F(DrawHelperTilingTest, EmptySizesDrawNothing) {
    auto empty = MakeTexture(0, 0);
    DrawHelper::DrawImageTiledInternal(texture, 1, true, 0, 0, 0, 50);
    DrawHelper::DrawImageTiledInternal(texture, 1, true, 0, 0, 50, -1);
    // Here the tile itself has no size, so no number of tiles can be worked out from the
    // rectangle. The fallback below has to stop for the same reason.
    DrawHelper::DrawImageTiledInternal(empty, -1, true, 0, 0, 50, 50);
    DrawHelper::DrawImageTiledFallback(empty, {0, 0, 0, 0}, 0, 0, 50, 50);
    EXPECT_TRUE(backend->calls.empty()) << backend->Summary();
}

TEST_F(DrawHelperTilingTest, MoreTilesThanOneBatchAddressesAreDrawnOneByOne) {
    // 8191 copies of a 1 x 1 quad fit one list; 8192 would need index 32,767 + 1.
    auto pixel = MakeTexture(4, 4, {{0, 0, 1, 1}});
    DrawHelper::DrawImageTiledInternal(pixel, 0, true, 0, 0, 8191, 1);
    ASSERT_EQ(backend->Count("DrawTriangleList"), 1);
    const auto& indices = backend->Last("DrawTriangleList").indices;
    EXPECT_EQ(indices.size(), 6u * 8191);
    // 8191 tiles of four vertices are numbered 0 to 32763.
    EXPECT_EQ(*std::max_element(indices.begin(), indices.end()), 32763);

    backend->ClearCalls();
    // One tile more changes the method: no list at all, but a strip for each of the 8192 tiles.
    DrawHelper::DrawImageTiledInternal(pixel, 0, true, 0, 0, 8192, 1);
    EXPECT_EQ(backend->Count("DrawTriangleList"), 0);
    EXPECT_EQ(backend->Count("DrawTriangleStrip"), 8192);

    backend->ClearCalls();
    // With the third argument false there is no drawing tile by tile, so the oversized request
    // draws nothing, not even the part that would fit.
    DrawHelper::DrawImageTiledInternal(pixel, 0, false, 0, 0, 8192, 1);
    EXPECT_TRUE(backend->calls.empty());
}

TEST_F(DrawHelperTilingTest, AWholeTextureTilesByItsDrawnSize) {
    auto background = MakeTexture(64, 32);
    // Index -1 tiles the whole texture: 96 takes one full width of 64 and a rest of 32, which
    // shows 32 / 64 = 0.5 of it.
    DrawHelper::DrawImageTiledInternal(background, -1, true, 0, 0, 96, 32);
    const auto& v = backend->Last("DrawTriangleList").texturedVertices;
    ASSERT_EQ(v.size(), 8u);
    const auto second = ReadQuad(v, 4);
    EXPECT_EQ(second.position, (Rectangle{64, 0, 32, 32}));
    EXPECT_FLOAT_EQ(second.right, 0.5f);
}

TEST_F(DrawHelperTilingTest, FallbackDrawsTheSameCroppedTiles) {
    DrawHelper::DrawImageTiledFallback(texture, texture->quadRects[1], 10, 20, 250, 60);
    const auto strips = backend->Find("DrawTriangleStrip");
    // Three columns by two rows, each tile with its own strip.
    ASSERT_EQ(strips.size(), 6u);
    const auto corner = ReadQuad(strips[5]->texturedVertices);
    // The last tile is cropped both ways: it starts at 20 + 50 = 70 with 10 of its 50 rows left,
    // so its texture bottom is (100 + 10) / 200 = 0.55.
    EXPECT_EQ(corner.position, (Rectangle{210, 70, 50, 10}));
    EXPECT_FLOAT_EQ(corner.right, 0.625f);
    EXPECT_FLOAT_EQ(corner.bottom, 0.55f);
}

// ---- Radial reveal

TEST_F(DrawHelperTilingTest, QuarterRevealCoversTheTopLeftQuarter) {
    auto square = MakeTexture(100, 100, {{0, 0, 100, 100}});
    // A quarter of the full turn is pi / 2. The reveal starts at the top centre and runs by way of
    // the top-left corner.
    DrawHelper::DrawRadialClippedQuad(square, 0, 10, 10, 0.25f);
    const RenderCall& list = backend->Last("DrawTriangleList");
    // The triangles fan out from vertex 0, the centre, and each spans two neighbouring stops on
    // the border.
    EXPECT_EQ(list.indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    const auto& v = list.texturedVertices;
    ASSERT_EQ(v.size(), 4u);
    // Centre, then the stops 0, pi / 4 and pi / 2: top centre, top-left corner, left centre.
    const Vector expected[4] = {{60, 60}, {60, 10}, {10, 10}, {10, 60}};
    const Vector coords[4] = {{0.5f, 0.5f}, {0.5f, 0}, {0, 0}, {0, 0.5f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(v[i].position.X, expected[i].X, 1e-3) << i;
        EXPECT_NEAR(v[i].position.Y, expected[i].Y, 1e-3) << i;
        EXPECT_NEAR(v[i].textureCoordinate.X, coords[i].X, 1e-5) << i;
        EXPECT_NEAR(v[i].textureCoordinate.Y, coords[i].Y, 1e-5) << i;
    }
}

TEST_F(DrawHelperTilingTest, RevealBoundsDrawNothingOrTheWholeQuad) {
    auto square = MakeTexture(100, 100, {{0, 0, 100, 100}});
    // A share of zero or less leaves nothing to show, so the backend gets no call.
    DrawHelper::DrawRadialClippedQuad(square, 0, 0, 0, 0);
    DrawHelper::DrawRadialClippedQuad(square, 0, 0, 0, -1);
    EXPECT_TRUE(backend->calls.empty());

    // A full share skips the fan and draws the quad as a plain strip.
    DrawHelper::DrawRadialClippedQuad(square, 0, 5, 5, 1);
    EXPECT_EQ(backend->Count("DrawTriangleList"), 0);
    EXPECT_EQ(ReadQuad(backend->Last("DrawTriangleStrip").texturedVertices).position,
              (Rectangle{5, 5, 100, 100}));

    // Almost the full turn: every corner is a stop, six in all.
    backend->ClearCalls();
    DrawHelper::DrawRadialClippedQuad(square, 0, 0, 0, 0.99f);
    // Six stops bound five triangles around the centre, with three indices each.
    EXPECT_EQ(backend->Last("DrawTriangleList").indices.size(), 15u);
}

}  // namespace
}  // namespace corvx
