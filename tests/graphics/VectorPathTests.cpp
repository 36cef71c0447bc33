// Flattening of path commands, the trapezoid fill of vector shapes, their fringes, the 16-bit limits
// and a mesh drawn through the render backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "graphics/Renderer.h"
#include "graphics/VectorFringe.h"
#include "graphics/VectorPath.h"
#include "graphics/VectorPathMesh.h"
#include "support/CapturingLog.h"
#include "support/RecordingRenderBackend.h"

namespace corvx {
namespace {

using Cmd = VectorPathCommand;

// A move or line carries its point in the first coordinate pair and zeros in the other two; only a
// cubic fills all three pairs, with its end point last.
Cmd M(float x, float y) {
    return {Cmd::MoveTo, x, y, 0, 0, 0, 0};
}
Cmd L(float x, float y) {
    return {Cmd::LineTo, x, y, 0, 0, 0, 0};
}
Cmd C(float x1, float y1, float x2, float y2, float x3, float y3) {
    return {Cmd::CubicTo, x1, y1, x2, y2, x3, y3};
}
Cmd Z() {
    return {Cmd::Close, 0, 0, 0, 0, 0, 0};
}

// The four corners run from (x, y) along the width first, and the first corner is not repeated at
// the end, which is also the form Flatten is expected to return.
Polyline Rect(float x, float y, float w, float h) {
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

// Takes the outline by value, so the caller's copy keeps its order. Reversing the points leaves
// the outline in place and flips only its winding, which turns an inner square from doubled fill
// into a hole.
Polyline Reversed(Polyline p) {
    std::reverse(p.begin(), p.end());
    return p;
}

// A regular polygon of `count` points.
Polyline Ring(int count, float radius) {
    Polyline p;
    for (int i = 0; i < count; ++i) {
        // Point 0 lies at (radius, 0) and the last point stops one step short of it, so a ring of
        // 40 points has 40 edges, counting the one that closes it.
        const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(count);
        p.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return p;
}

// How many of the mesh's triangles hold the point strictly inside.
int Coverage(const VectorPathMesh& mesh, Vector p) {
    int covered = 0;
    // Walks whole triangles up to indexCount, the number of indices meant to be drawn, not up to
    // the size of the array.
    for (int t = 0; t + 2 < mesh.indexCount; t += 3) {
        // at() throws on an index past the vertices, so a bad index fails the test instead of
        // reading stray memory.
        const Vector3 a = mesh.vertices.at(mesh.indices[t]).position;
        const Vector3 b = mesh.vertices.at(mesh.indices[t + 1]).position;
        const Vector3 c = mesh.vertices.at(mesh.indices[t + 2]).position;
        // The cross product of the edge u to v with the point: its sign tells the side. For u =
        // (0, 0), v = (10, 0) and p = (5, 5) it is 10 * 5 - 0 * 5 = 50, positive.
        auto side = [&](Vector3 u, Vector3 v) {
            return (v.X - u.X) * (p.Y - u.Y) - (v.Y - u.Y) * (p.X - u.X);
        };
        const float s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
        // Either common sign counts, so the winding of the triangle does not matter. A point on an
        // edge gives a zero and is not covered; a triangle without area never covers anything,
        // because its three values add up to zero.
        if ((s1 > 0 && s2 > 0 && s3 > 0) || (s1 < 0 && s2 < 0 && s3 < 0)) ++covered;
    }
    return covered;
}

// Measures the distance from the point to each edge as a segment. The edges need a length above
// zero, since the squared length is the divisor below.
bool NearAnOutline(const std::vector<Polyline>& polylines, Vector p) {
    for (const Polyline& polyline : polylines)
        for (std::size_t i = 0; i < polyline.size(); ++i) {
            // The modulo joins the last point to the first, so the closing edge is measured too.
            const Vector a = polyline[i], b = polyline[(i + 1) % polyline.size()];
            const float dx = b.X - a.X, dy = b.Y - a.Y;
            // The point projected onto the edge, as a fraction of its length, held to the segment.
            // For the edge (0, 0) to (10, 0) and the point (12, 1) it is 120 / 100 = 1.2, clamped
            // to 1, so the distance is taken from (10, 0).
            const float t =
                std::clamp(((p.X - a.X) * dx + (p.Y - a.Y) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
            if (std::hypot(a.X + t * dx - p.X, a.Y + t * dy - p.Y) < 1e-3f) return true;
        }
    return false;
}

// Every sample point of a grid is covered once where the shape is inside and never outside it.
void ExpectFilledOnceWhereInside(const std::vector<Polyline>& polylines, const VectorPathMesh& mesh) {
    // 44 samples along each axis, from -2.3 to about 39.4, so shapes within 0 to 30 are sampled
    // with a margin outside them. The samples must also miss the diagonal inside a trapezoid: a
    // point on it is strictly inside neither triangle and would count as 0.
    for (float y = -2.3f; y < 40; y += 0.97f)
        for (float x = -2.3f; x < 40; x += 0.97f) {
            // Right at an outline the strict triangle test and IsInside may round to different
            // sides, so such samples prove nothing.
            if (NearAnOutline(polylines, {x, y})) continue;
            const int expected = VectorFringe::IsInside(polylines, x, y) ? 1 : 0;
            // A failed ASSERT leaves only this helper, so a wrong shape reports its first bad
            // sample and the calling loop goes on with the next shape.
            ASSERT_EQ(Coverage(mesh, {x, y}), expected) << "at " << x << ", " << y;
        }
}

// ---- Flattening

struct FlattenCase {
    const char* name;
    std::vector<Cmd> commands;
    std::vector<Polyline> expected;
};

// Points are compared exactly, so a near duplicate has to be dropped, not merged into a moved
// point. The ignored commands carry coordinates such as (5, 5) and (50, 50) that would show up in
// the result if they were used. Several cases have no Close: a polyline also ends at the next move
// or at the end of the commands.
TEST(VectorPathTest, FlattenBuildsClosedPolylinesAndDropsDegenerateOnes) {
    const std::vector<FlattenCase> cases = {
        {"square", {M(0, 0), L(10, 0), L(10, 10), L(0, 10), Z()}, {Rect(0, 0, 10, 10)}},
        {"closing point repeats the first",
         {M(0, 0), L(10, 0), L(10, 10), L(0, 10), L(0.00005f, 0), Z()},
         {Rect(0, 0, 10, 10)}},
        {"near-duplicate line point",
         {M(0, 0), L(10, 0), L(10, 0.00005f), L(10, 10)},
         {{{0, 0}, {10, 0}, {10, 10}}}},
        {"lines before any move are ignored",
         {L(5, 5), C(1, 1, 2, 2, 3, 3), M(0, 0), L(1, 0), L(1, 1)},
         {{{0, 0}, {1, 0}, {1, 1}}}},
        {"two points are dropped",
         {M(0, 0), L(10, 0), M(0, 5), L(1, 5), L(1, 6)},
         {{{0, 5}, {1, 5}, {1, 6}}}},
        {"a polyline collapsing to its first point is dropped", {M(3, 3), L(3, 3), L(3.00001f, 3)}, {}},
        {"unknown kinds change nothing",
         {M(0, 0), {7, 50, 50, 0, 0, 0, 0}, L(1, 0), L(1, 1)},
         {{{0, 0}, {1, 0}, {1, 1}}}},
    };
    for (const FlattenCase& c : cases) EXPECT_EQ(VectorPath::Flatten(c.commands, 0.1f), c.expected) << c.name;
}

// Both control points lie on the straight line at its thirds, so no halving is needed. The extra
// line to (3, 3) brings the polyline to three points; with two it would be dropped.
TEST(VectorPathTest, AFlatCubicAddsOnlyItsEndPoint) {
    const auto polylines = VectorPath::Flatten({M(0, 0), C(1, 0, 2, 0, 3, 0), L(3, 3)}, 0.1f);
    ASSERT_EQ(polylines.size(), 1u);
    EXPECT_EQ(polylines[0], (Polyline{{0, 0}, {3, 0}, {3, 3}}));
}

TEST(VectorPathTest, ACurvedCubicStaysWithinTheToleranceOfTheCurve) {
    // The usual cubic for a quarter circle of radius 100.
    const float k = 55.228f;
    // The line to the origin makes a pie slice, so the last point of the result does not belong to
    // the curve.
    const auto polylines = VectorPath::Flatten({M(100, 0), C(100, k, k, 100, 0, 100), L(0, 0)}, 0.1f);
    ASSERT_EQ(polylines.size(), 1u);
    const Polyline& p = polylines[0];
    // Nine points or more: the start, the origin and at least seven from the halved curve.
    EXPECT_GT(p.size(), 8u);
    // The curve must end exactly on its given end point, which stands just before the origin.
    EXPECT_EQ(p[p.size() - 2], (Vector{0, 100}));
    // Stops at the chord that ends in (0, 100); the next one runs to the origin and is nowhere
    // near the circle.
    for (std::size_t i = 0; i + 2 < p.size(); ++i) {
        // Midpoints of the chords lie close to the circle.
        const Vector mid{(p[i].X + p[i + 1].X) / 2, (p[i].Y + p[i + 1].Y) / 2};
        // The cubic itself strays from a true circle by about 0.03 at this radius, which the
        // margin beyond the tolerance of 0.1 takes up.
        EXPECT_NEAR(std::hypot(mid.X, mid.Y), 100, 0.15) << i;
    }
}

TEST(VectorPathTest, SubdivisionStopsAtTheDepthLimit) {
    // With a zero tolerance nothing curved is ever flat enough; the depth limit ends the halving.
    Polyline p{{0, 0}};
    // Starting three levels short of the limit leaves three halvings, so 2 * 2 * 2 = 8 pieces,
    // each adding its end point after the start point already in the list.
    VectorPath::Subdivide(p, VectorPath::MaxSubdivisionDepth - 3, {0, 0}, {0, 100}, {100, 100}, {100, 0}, 0);
    EXPECT_EQ(p.size(), 1u + 8u);
    EXPECT_EQ(p.back(), (Vector{100, 0}));
}

TEST(VectorPathTest, FlatnessBoundIsSixteenToleranceSquared) {
    // ux = 3 - 0 - 0 = 3 when p1 is 1 unit off the line; 9 <= 16 t^2 needs t >= 0.75.
    EXPECT_TRUE(VectorPath::IsFlatEnough({0, 0}, {1, 0}, {2, 0}, {3, 0}, 0));
    // 16 * 0.75 * 0.75 is exactly 9, so this also shows that the bound itself still passes; 0.74
    // gives about 8.76 and fails.
    EXPECT_TRUE(VectorPath::IsFlatEnough({0, 0}, {0, 1}, {0, 0}, {0, 0}, 0.75f));
    EXPECT_FALSE(VectorPath::IsFlatEnough({0, 0}, {0, 1}, {0, 0}, {0, 0}, 0.74f));
}

// ---- Fill

struct MeshCase {
    const char* name;
    std::vector<Polyline> polylines;
    // Each trapezoid has four vertices of its own and six indices, so three trapezoids give 12 and
    // 18.
    std::size_t vertices;
    int indices;
};

// The counts show where bands are cut. In the nested and the overlapping squares the middle band
// is cut at each edge, even between two filled parts: one trapezoid, then three, then one make 20
// vertices. The triangle is a trapezoid whose upper side has shrunk to a point, so it keeps four
// vertices.
TEST(VectorPathMeshTest, ShapesGiveTheirTrapezoidsAndAreFilledOnceWhereInside) {
    const std::vector<MeshCase> cases = {
        {"square", {Rect(0, 0, 10, 10)}, 4, 6},
        {"square the other way round", {Reversed(Rect(0, 0, 10, 10))}, 4, 6},
        // Full width above the notch, then one trapezoid on each side of it.
        {"concave notch", {{{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}}}, 12, 18},
        // Above, beside (twice) and below the hole.
        {"square with a hole", {Rect(0, 0, 30, 30), Reversed(Rect(10, 10, 10, 10))}, 16, 24},
        // Wound the same way the inner square counts twice and is filled.
        {"nested same winding", {Rect(0, 0, 30, 30), Rect(10, 10, 10, 10)}, 20, 30},
        {"overlapping squares", {Rect(0, 0, 20, 20), Rect(10, 10, 20, 20)}, 20, 30},
        // The tall square spans three bands and is still one trapezoid.
        {"bands merge", {Rect(0, 0, 10, 20), Rect(20, 5, 10, 10)}, 8, 12},
        {"triangle", {{{0, 0}, {20, 20}, {0, 20}}}, 4, 6},
    };
    const RGBAColor colour{1, 0.5f, 0, 1};
    for (const MeshCase& c : cases) {
        SCOPED_TRACE(c.name);
        const VectorPathMesh mesh = VectorPathMesh::Build(c.polylines, colour);
        EXPECT_EQ(mesh.vertices.size(), c.vertices);
        EXPECT_EQ(mesh.indexCount, c.indices);
        EXPECT_EQ(mesh.indices.size(), static_cast<std::size_t>(c.indices));
        for (const VertexPositionColor& v : mesh.vertices) {
            EXPECT_EQ(v.color, colour.ToColor());
            EXPECT_EQ(v.position.Z, 0);
        }
        // Counts alone would miss trapezoids that overlap or lie in the wrong place; the samples
        // catch both.
        ExpectFilledOnceWhereInside(c.polylines, mesh);
    }
}

TEST(VectorPathMeshTest, TheSquareIsTwoTrianglesOverItsCorners) {
    const VectorPathMesh mesh = VectorPathMesh::Build({Rect(0, 0, 10, 10)}, {1, 1, 1, 1});
    ASSERT_EQ(mesh.vertices.size(), 4u);
    const Vector3 expected[] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(mesh.vertices[i].position, expected[i]) << i;
    // The two triangles share the diagonal from vertex 1 to vertex 2 and run the same way round.
    EXPECT_EQ(mesh.indices, (std::vector<uint16_t>{0, 1, 2, 1, 3, 2}));
}

TEST(VectorPathMeshTest, DegenerateInputGivesAnEmptyMesh) {
    const std::vector<std::vector<Polyline>> inputs = {
        {},
        {{{0, 0}, {10, 0}}},           // too few points
        {{{0, 0}, {10, 0}, {20, 0}}},  // flat: every edge horizontal
    };
    for (const auto& polylines : inputs) {
        const VectorPathMesh mesh = VectorPathMesh::Build(polylines, {1, 1, 1, 1});
        EXPECT_TRUE(mesh.vertices.empty());
        EXPECT_TRUE(mesh.indices.empty());
        EXPECT_EQ(mesh.indexCount, 0);
    }
}

// Two of the four edges touch the bad point and the one from (10, 10) to (0, 10) is horizontal,
// which leaves only (0, 10) to (0, 0).
TEST(VectorPathMeshTest, EdgesThroughAPointThatIsNotANumberAreLeftOut) {
    const std::vector<Polyline> shape{{{0, 0}, {NAN, 5}, {10, 10}, {0, 10}}};
    EXPECT_EQ(VectorPathMesh::CollectEdges(shape).size(), 1u);
    const VectorPathMesh mesh = VectorPathMesh::Build(shape, {1, 1, 1, 1});
    for (const VertexPositionColor& v : mesh.vertices)
        EXPECT_TRUE(std::isfinite(v.position.X + v.position.Y));
}

TEST(VectorPathMeshTest, BandBoundariesAreSortedWithoutNearDuplicates) {
    // The second square ends about a millionth past 10, so its lower boundary has to merge with
    // the 10 of the first.
    const auto edges = VectorPathMesh::CollectEdges({Rect(0, 0, 10, 10), Rect(20, 5, 10, 5.000001f)});
    EXPECT_EQ(edges.size(), 4u);  // horizontal edges are left out
    EXPECT_EQ(VectorPathMesh::BandBoundaries(edges), (std::vector<float>{0, 5, 10}));
}

// Side by side squares in one band: each becomes one trapezoid of four vertices.
std::vector<Polyline> SquaresInARow(int count) {
    std::vector<Polyline> row;
    // Squares 2 wide at every 3 units leave a gap of 1, so neighbours share no edge.
    for (int i = 0; i < count; ++i) row.push_back(Rect(static_cast<float>(3 * i), 0, 2, 2));
    return row;
}

TEST(VectorPathMeshTest, AShapeBeyondTheShortIndexRangeIsRefusedWithAWarning) {
    testing::ScopedLogCapture log;
    // 8191 * 4 = 32764 vertices still fit a signed 16-bit index; one square more makes 32768, past
    // its largest value of 32767.
    const VectorPathMesh fits = VectorPathMesh::Build(SquaresInARow(8191), {1, 1, 1, 1});
    EXPECT_EQ(fits.vertices.size(), 32764u);
    EXPECT_EQ(fits.indexCount, 8191 * 6);
    EXPECT_EQ(fits.indices.back(), 32760 + 2);  // the last trapezoid starts at vertex 32760
    EXPECT_TRUE(log->Entries().empty());

    // The whole mesh is refused; it is not cut down to the squares that would fit.
    const VectorPathMesh refused = VectorPathMesh::Build(SquaresInARow(8192), {1, 1, 1, 1});
    EXPECT_TRUE(refused.vertices.empty());
    EXPECT_TRUE(refused.indices.empty());
    EXPECT_EQ(refused.indexCount, 0);
    EXPECT_TRUE(log->Contains("The filled shape does not fit a short index buffer.", "ShapeTooLarge"));
}

// ---- Fringe

TEST(VectorFringeTest, EachEdgeGetsAStripFadingOutwardsWhicheverWayTheOutlineRuns) {
    const RGBAColor colour{0.2f, 0.4f, 0.6f, 1};
    // The outward side must come from the filled shape, not from the order of the points, so both
    // directions face the same checks.
    for (const Polyline& square : {Rect(0, 0, 10, 10), Reversed(Rect(0, 0, 10, 10))}) {
        const std::vector<Polyline> shape{square};
        VectorFringe fringe;
        ASSERT_TRUE(fringe.Rebuild(shape, colour, 2));
        EXPECT_EQ(fringe.indexCount, 24);
        for (int edge = 0; edge < 4; ++edge) {
            const auto& v = fringe.vertices;
            // Each edge owns four vertices: two on the outline in full colour, then the two outer
            // ones, which are zero in all four channels.
            const int base = edge * 4;
            EXPECT_EQ(v[base].color, colour.ToColor());
            EXPECT_EQ(v[base + 1].color, colour.ToColor());
            EXPECT_EQ(v[base + 2].color, (Color{0, 0, 0, 0}));
            EXPECT_EQ(v[base + 3].color, (Color{0, 0, 0, 0}));
            for (int k : {2, 3}) {
                const Vector3 outer = v[base + k].position;
                // Outer vertex 2 belongs to inner vertex 0 and outer 3 to inner 1, each pair one
                // fringe width apart.
                const Vector3 inner = v[base + k - 2].position;
                EXPECT_NEAR(std::hypot(outer.X - inner.X, outer.Y - inner.Y), 2, 1e-5);
                EXPECT_FALSE(VectorFringe::IsInside(shape, outer.X, outer.Y)) << edge;
            }
            const std::vector<uint16_t> quad(fringe.indices.begin() + edge * 6,
                                             fringe.indices.begin() + edge * 6 + 6);
            const auto b = static_cast<uint16_t>(base);
            EXPECT_EQ(quad, (std::vector<uint16_t>{b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 1),
                                                   uint16_t(b + 3), uint16_t(b + 2)}));
        }
    }
}

TEST(VectorFringeTest, AnOutlineWhoseSidesAreBothInsideGetsNoFringe) {
    // The inner square, wound the same way, has the filled shape on both sides of its first edge.
    const std::vector<Polyline> shape{Rect(0, 0, 30, 30), Rect(10, 10, 10, 10)};
    // Starts at a value no sign can have, so the zero below proves that the call writes its result
    // even when it fails.
    float sign = 7;
    EXPECT_FALSE(VectorFringe::TryOutwardSign(shape, shape[1], sign));
    EXPECT_EQ(sign, 0);
    VectorFringe fringe;
    ASSERT_TRUE(fringe.Rebuild(shape, {1, 1, 1, 1}, 1));
    EXPECT_EQ(fringe.indexCount, 24);
    EXPECT_GE(fringe.vertices.size(), 32u);  // room was made for all eight edges
}

TEST(VectorFringeTest, ArraysAreKeptAcrossRebuildsAndOnlyReplacedByLargerOnes) {
    VectorFringe fringe;
    // 40 edges make room for 160 vertices, and the square that follows needs only 16. Equal data
    // pointers then show that nothing was reallocated, and leftovers stay behind the square's
    // part, so only indexCount tells what is current.
    ASSERT_TRUE(fringe.Rebuild({Ring(40, 10)}, {1, 1, 1, 1}, 1));
    const VertexPositionColor* vertexData = fringe.vertices.data();
    const uint16_t* indexData = fringe.indices.data();
    ASSERT_TRUE(fringe.Rebuild({Rect(0, 0, 5, 5)}, {1, 1, 1, 1}, 1));
    EXPECT_EQ(fringe.indexCount, 24);
    EXPECT_EQ(fringe.vertices.data(), vertexData);
    EXPECT_EQ(fringe.indices.data(), indexData);
    ASSERT_TRUE(fringe.Rebuild({Ring(80, 10)}, {1, 1, 1, 1}, 1));
    EXPECT_EQ(fringe.indexCount, 80 * 6);
    EXPECT_GE(fringe.vertices.size(), 320u);
}

TEST(VectorFringeTest, AFringeBeyondTheShortIndexRangeIsRefusedWithAWarningAndLeftEmpty) {
    testing::ScopedLogCapture log;
    VectorFringe fringe;
    // The large radius keeps the edges about 0.77 long, so none is dropped for being too short.
    ASSERT_TRUE(fringe.Rebuild({Ring(8191, 1000)}, {1, 1, 1, 1}, 1));
    EXPECT_EQ(fringe.indexCount, 8191 * 6);
    EXPECT_TRUE(log->Entries().empty());

    EXPECT_FALSE(fringe.Rebuild({Ring(8192, 1000)}, {1, 1, 1, 1}, 1));
    EXPECT_EQ(fringe.indexCount, 0);  // nothing of the earlier outline stays drawable
    EXPECT_TRUE(log->Contains("A fringe of 8192 edges does not fit a short index buffer.", "FringeTooLarge"));
    // This count times four no longer fits size_t; it has to be refused all the same.
    EXPECT_FALSE(fringe.EnsureCapacity(SIZE_MAX / 2));
}

// In the holed shape the inner point has winding 1 - 1 = 0 and is outside. In the doubled one it
// has 1 + 1 = 2 and is inside, where an even-odd rule would leave it out.
TEST(VectorFringeTest, InsideFollowsTheNonzeroRule) {
    const std::vector<Polyline> holed{Rect(0, 0, 30, 30), Reversed(Rect(10, 10, 10, 10))};
    EXPECT_TRUE(VectorFringe::IsInside(holed, 5, 5));
    EXPECT_FALSE(VectorFringe::IsInside(holed, 15, 15));
    EXPECT_FALSE(VectorFringe::IsInside(holed, 35, 5));
    const std::vector<Polyline> doubled{Rect(0, 0, 30, 30), Rect(10, 10, 10, 10)};
    EXPECT_TRUE(VectorFringe::IsInside(doubled, 15, 15));
    // An edge without length yields a zero vector instead of a division by zero; other normals
    // have length 1.
    EXPECT_EQ(VectorFringe::Normal({1, 1}, {1, 1}), (Vector{0, 0}));
    EXPECT_EQ(VectorFringe::Normal({0, 0}, {0, 4}), (Vector{1, 0}));
}

// ---- Drawing

TEST(VectorPathMeshTest, AMeshAndItsFringeDrawAsPositionColourTriangleLists) {
    testing::ScopedRecordingBackend backend;
    const auto polylines = VectorPath::Flatten({M(0, 0), L(10, 0), L(10, 10), L(5, 5), L(0, 10), Z()}, 0.1f);
    const VectorPathMesh mesh = VectorPathMesh::Build(polylines, {0, 1, 0, 1});
    VectorFringe fringe;
    ASSERT_TRUE(fringe.Rebuild(polylines, {0, 1, 0, 1}, 1.5f));

    // The count is passed beside the arrays because a fringe's arrays may be longer than its
    // current outline needs.
    Renderer::DrawTriangleList(std::span<const VertexPositionColor>(mesh.vertices), mesh.indices,
                               mesh.indexCount);
    Renderer::DrawTriangleList(std::span<const VertexPositionColor>(fringe.vertices), fringe.indices,
                               fringe.indexCount);

    // The mesh was drawn first, so it is list 0 with three trapezoids, 18 indices; the fringe is
    // list 1 with five edges of six.
    const auto lists = backend->Find("DrawTriangleList");
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0]->indices.size(), 18u);
    EXPECT_EQ(lists[0]->colorVertices, mesh.vertices);
    EXPECT_EQ(lists[1]->indices.size(), 5u * 6u);
    for (const auto* list : lists)
        for (uint16_t index : list->indices) EXPECT_LT(index, list->colorVertices.size());
}

}  // namespace
}  // namespace corvx
