// Lightning trace: the bolt's pieces along the trail, their flickering quads, the glow, the indexed
// draw and its buffers on long swipes.
#include "visual/traces/LightningFingerTrace.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "visual/Image.h"
#include "visual/traces/FingerTraceKit.h"

namespace corvx {
namespace {

using testing::ExpectNear;

// Lets a test lay segments without rebuilding the snapshot after each one.
class OpenLightningTrace : public LightningFingerTrace {
public:
    using LightningFingerTrace::AddSegment;
};

// Drops z, so bolt vertices can be compared as screen points.
Vector At(const VertexPositionColorTexture& v) {
    return {v.position.X, v.position.Y};
}

class LightningTraceTest : public testing::FingerTraceTestBase {
protected:
    OpenLightningTrace trace;

    // A stroke from (0, 0) along x through segments of the given lengths.
    void Stroke(std::initializer_list<float> lengths) {
        float x = 0;
        trace.Append(x, 0);
        // The lengths add up, so {30, 30} appends x = 0, 30 and 60. The first Append only opens
        // the stroke, and a length of 0 still adds a segment.
        for (float length : lengths) trace.Append(x += length, 0);
    }
};

TEST_F(LightningTraceTest, TheFixedSwipeMakesAHeadAndABodyPieceThatWidenTowardsTheFinger) {
    Swipe(trace);  // five segments of 50 from (100, 100) to (350, 100)
    trace.Update(0.03f);
    // The chords run from 100 to 250 and from 250 to 350. Stretching 150 to 187.5 about the centre
    // 175 gives 81.25 to 268.75, and 100 to 125 about 300 gives 237.5 to 362.5, so the pieces
    // overlap by 31.25.
    const std::vector<LightningQuad> pieces = trace.BuildLightningQuads();
    ASSERT_EQ(pieces.size(), 2u);
    // 250 units make three steps of 83.3; the first piece spans segments 0 to 2, the second 3 and 4,
    // each stretched to 1.25 times its chord, 15 and then 30 units wide on either side.
    const LightningQuad head{trace.headVariant, {81.25f, 100},  {268.75f, 100}, {81.25f, 115},
                             {81.25f, 85},      {268.75f, 115}, {268.75f, 85},  {175, 100}};
    const LightningQuad body{trace.bodyVariants[1], {237.5f, 100}, {362.5f, 100}, {237.5f, 130},
                             {237.5f, 70},          {362.5f, 130}, {362.5f, 70},  {300, 100}};
    EXPECT_EQ(pieces[0], head);
    EXPECT_EQ(pieces[1], body);
    EXPECT_GE(trace.headVariant, 20);
    EXPECT_LE(trace.headVariant, 23);

    const auto& sprites = trace.snapshot->sprites;
    // Two bolt pieces and one spark; the glow is drawn by the trace itself and isn't listed here.
    ASSERT_EQ(sprites.size(), 3u);
    EXPECT_EQ(sprites[0].Kind, FingerTraceSpriteKind::Head);
    EXPECT_EQ(sprites[0].Position, (Vector{175, 100}));
    EXPECT_FLOAT_EQ(sprites[0].Rotation, 90);
    EXPECT_FLOAT_EQ(sprites[0].Scale, 1) << "five segments moving 50 each: full intensity";
    EXPECT_EQ(sprites[1].Kind, FingerTraceSpriteKind::Body);
    // The second piece takes slot 1 of the body variants, the slot with its own position in the
    // bolt.
    EXPECT_EQ(sprites[1].QuadIndex, trace.bodyVariants[1]);
    EXPECT_FLOAT_EQ(sprites[1].Scale, 125.0f / 112.0f);
    EXPECT_EQ(sprites[2].Kind, FingerTraceSpriteKind::Spark);
    EXPECT_EQ(trace.snapshot->points.size(), 6u);
}

TEST_F(LightningTraceTest, TheBoltIsOneIndexedDrawFadingTowardsItsOldestEnd) {
    Swipe(trace);
    trace.Update(0.03f);
    trace.Draw();
    EXPECT_EQ(DrawSummary(),
              "blend 1,771 | tex glow | sprite | "
              "blend 1,771 | tex traces | bolt 12 | blend 1,771 | "
              "blend 770,1 | tex traces | sprite | blend 1,771");

    const auto& bolt = backend->Last("DrawTriangleList");
    // Each piece has four vertices and two triangles that share the edge between vertices 1 and 2;
    // the second piece repeats the pattern four higher.
    EXPECT_EQ(bolt.indices, (std::vector<uint16_t>{0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5}));
    const auto& v = bolt.coloredTexturedVertices;
    ASSERT_EQ(v.size(), 8u);
    ExpectNear(At(v[0]), {81.25f, 115});
    ExpectNear(At(v[3]), {268.75f, 85});
    ExpectNear(At(v[4]), {237.5f, 130});
    // Piece p of n has the opacity (p + 0.5) / n: 0.25 * 255 = 63.75 is cut to 63, and 0.75 * 255
    // = 191.25 to 191.
    EXPECT_EQ(v[0].color.A, 63) << "(0 + 0.5) / 2";
    EXPECT_EQ(v[4].color.A, 191) << "(1 + 0.5) / 2";
    // The texture corners must follow the vertex order bottom left, bottom right, top left, top
    // right, or the piece would appear flipped or twisted.
    const Quad2D uv = traces->QuadCoordsAt(trace.headVariant);
    EXPECT_EQ(v[0].textureCoordinate, (Vector{uv.blX, uv.blY}));
    EXPECT_EQ(v[1].textureCoordinate, (Vector{uv.brX, uv.brY}));
    EXPECT_EQ(v[2].textureCoordinate, (Vector{uv.tlX, uv.tlY}));
    EXPECT_EQ(v[3].textureCoordinate, (Vector{uv.trX, uv.trY}));

    // The glow sits at the newest segment's start, turned across the motion and pushed 48 along
    // its own y axis, which the quarter turn points back along the trail.
    ExpectNear(DrawnCentre(*backend->Find("DrawTriangleStrip")[0]), {252, 100});
}

TEST_F(LightningTraceTest, HowTheWalkCutsTheTrailIntoPieces) {
    struct Case {
        const char* name;
        std::initializer_list<float> lengths;
        std::vector<std::pair<float, float>> chords;  // x of each piece's A and B
    } cases[] = {
        {"shorter than one piece: one piece over all", {30, 30, 30}, {{0, 90}}},
        {"a single segment left over makes no piece", {100, 100, 100}, {{0, 200}}},
        {"zero length: no piece", {0, 0, 0}, {}},
        {"one segment: no bolt", {200}, {}},
    };
    for (const Case& c : cases) {
        // Ends the previous case's stroke; otherwise the first Append would add a segment from its
        // last point back to 0. It also forgets the chosen quads, so the Update below is needed in
        // each case.
        trace.Reset();
        Stroke(c.lengths);
        // Short enough to keep even segments of length 0, which live only 0.05 s.
        trace.Update(0.001f);
        const std::vector<LightningQuad> pieces = trace.BuildLightningQuads();
        ASSERT_EQ(pieces.size(), c.chords.size()) << c.name;
        for (size_t p = 0; p < pieces.size(); ++p) {
            const float a = c.chords[p].first, b = c.chords[p].second;
            ExpectNear(pieces[p].Center, {(a + b) / 2, 0});
            // The stretch is even on both sides: a chord from 0 to 90 becomes 112.5 long, from
            // -11.25 to 101.25.
            EXPECT_FLOAT_EQ(pieces[p].End.X - pieces[p].Start.X, 1.25f * (b - a)) << c.name;
        }
    }
}

TEST_F(LightningTraceTest, SegmentsLiveLongerTheLongerTheyAre) {
    // Life is 0.05 s plus 0.007 s per unit: 0.05 + 10 * 0.007 = 0.12, while 30 units would give
    // 0.26 and run into the cap of 0.25.
    Stroke({0, 10, 30, 200});
    ASSERT_EQ(trace.segments.size(), 4u);
    EXPECT_FLOAT_EQ(trace.segments[0].life, 0.05f);
    EXPECT_FLOAT_EQ(trace.segments[1].life, 0.12f);
    EXPECT_FLOAT_EQ(trace.segments[2].life, 0.25f) << "0.26 is capped";
    EXPECT_FLOAT_EQ(trace.segments[3].life, 0.25f);
}

TEST_F(LightningTraceTest, NoBoltBeforeTheFirstChoiceOfQuadsNorAfterAReset) {
    Stroke({60, 60});
    // Appending doesn't choose quads, only Update does, and -1 marks that no choice has been made.
    EXPECT_EQ(trace.headVariant, -1);
    EXPECT_TRUE(trace.BuildLightningQuads().empty());
    ASSERT_NE(trace.glowImage, nullptr) << "made with the first segment";
    EXPECT_EQ(trace.glowImage->translateY, 48);
    trace.Draw();
    EXPECT_EQ(backend->Count("DrawTriangleList"), 0);
    EXPECT_EQ(backend->Count("DrawTriangleStrip"), 0) << "no glow without the bolt";

    // Any Update makes the first choice, however short the step, and the bolt appears.
    trace.Update(0.001f);
    EXPECT_EQ(trace.BuildLightningQuads().size(), 1u);

    trace.Reset();
    EXPECT_EQ(trace.headVariant, -1);
    for (int32_t variant : trace.bodyVariants) EXPECT_EQ(variant, -1);
    EXPECT_EQ(trace.headIntensity, 0);
    EXPECT_TRUE(trace.sparks.particles.empty());
}

TEST_F(LightningTraceTest, ChosenQuadsFlickerEverySixtiethOfASecondAndNeverRepeat) {
    Stroke({60, 60});
    trace.Update(0.001f);
    const int32_t firstHead = trace.headVariant;
    const auto firstBody = trace.bodyVariants;
    // The choice is still held after 0.05 s, while every later step of 0.06 s brings a new one.
    trace.Update(0.05f);  // not yet due
    EXPECT_EQ(trace.headVariant, firstHead);
    EXPECT_EQ(trace.bodyVariants, firstBody);

    std::set<int32_t> heads, bodies;
    // The two segments expire within the first few steps, so most of these choices are made with
    // no trail left. Each slot differs from its own last choice, but may return to an older one.
    for (int i = 0; i < 200; ++i) {
        const int32_t head = trace.headVariant;
        const auto body = trace.bodyVariants;
        trace.Update(0.06f);
        EXPECT_NE(trace.headVariant, head);
        heads.insert(trace.headVariant);
        for (int slot = 0; slot < LightningFingerTrace::BodyVariantCount; ++slot) {
            EXPECT_NE(trace.bodyVariants[slot], body[slot]);
            bodies.insert(trace.bodyVariants[slot]);
        }
    }
    // The generator is seeded in SetUp, so the 200 steps make the same choices on every run and
    // reach every quad of both ranges.
    EXPECT_EQ(heads, (std::set<int32_t>{20, 21, 22, 23}));
    EXPECT_EQ(bodies, (std::set<int32_t>{14, 15, 16, 17, 18, 19}));
}

TEST_F(LightningTraceTest, BuffersOnlyGrowAndKeepTheirIndexPattern) {
    trace.EnsureBuffers(3);
    EXPECT_EQ(trace.vertexBuffer.size(), 12u);
    EXPECT_EQ(trace.indexBuffer,
              (std::vector<uint16_t>{0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5, 8, 9, 10, 11, 10, 9}));
    // A smaller request leaves the sizes alone, so a draw must pass its own count and not the size
    // of the buffers.
    trace.EnsureBuffers(1);
    EXPECT_EQ(trace.vertexBuffer.size(), 12u);
    EXPECT_EQ(trace.indexBuffer.size(), 18u);
}

TEST_F(LightningTraceTest, ALongSwipeDrawsEveryPieceWithoutWrappingItsIndices) {
    // Seventy thousand segments laid within one frame: more pieces than 16-bit indices can address
    // in one draw.
    trace.Append(0, 0);
    Vector last{0, 0};
    for (int i = 1; i <= 70000; ++i) {
        const Vector next{50.0f * i, (i % 2) * 10.0f};
        // Calling AddSegment directly skips the snapshot that Append rebuilds on each move, which
        // would copy an ever longer trail 70000 times. It also leaves the trace's last point
        // alone, so the loop keeps its own.
        trace.AddSegment(last, next);
        last = next;
    }
    // Picks the quads and builds the one snapshot; every segment is about 50 long or more and
    // outlives this step.
    trace.Update(0.001f);
    const std::vector<LightningQuad> pieces = trace.BuildLightningQuads();
    // At four vertices each, 16384 pieces use up all 65536 values of a 16-bit index, so this bolt
    // needs more than one draw.
    ASSERT_GT(pieces.size() * 4, 65536u);
    trace.Draw();

    const uint16_t pattern[] = {0, 1, 2, 3, 2, 1};
    // Counts the pieces seen so far, which is where the next draw must take up the bolt.
    size_t drawn = 0;
    for (const testing::RenderCall* call : backend->Find("DrawTriangleList")) {
        const auto& vertices = call->coloredTexturedVertices;
        const size_t count = vertices.size() / 4;
        ASSERT_LE(vertices.size(), 65536u);
        // The indices start again from 0 in every draw, so each one must carry its own slice of
        // the vertices.
        ASSERT_EQ(call->indices.size(), count * 6);
        for (size_t p = 0; p < count; ++p)
            for (size_t c = 0; c < 6; ++c) ASSERT_EQ(call->indices[6 * p + c], 4 * p + pattern[c]) << p;
        // Comparing the first corner of each draw with the piece at the running count shows that
        // none is skipped or repeated where the bolt is split.
        ExpectNear(At(vertices.front()), pieces[drawn].BottomLeft);
        drawn += count;
    }
    EXPECT_EQ(drawn, pieces.size());
    // The buffer holds the vertices of the whole bolt at once, although each draw takes only a
    // part.
    EXPECT_GE(trace.vertexBuffer.size(), pieces.size() * 4);
    EXPECT_EQ(backend->Count("BindTexture"), 2) << "the glow's, then one for the whole bolt";
}

}  // namespace
}  // namespace corvx
