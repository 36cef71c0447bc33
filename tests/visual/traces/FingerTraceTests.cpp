// Finger trace base: strokes, segment expiry, snapshots, sprite drawing and the texture source.
#include "visual/traces/FingerTrace.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "visual/Image.h"
#include "visual/traces/FingerTraceKit.h"

namespace corvx {
namespace {

using testing::ExpectNear;

// A trace whose style does nothing but record its hooks; each segment lives `life` seconds and the
// snapshot shows the given sprites.
class StubTrace : public FingerTrace {
public:
    // Names the hooks in the order the base called them, so tests can check the sequence as well
    // as the count.
    std::vector<std::string> journal;
    std::vector<FingerTraceSpritePose> shown;
    // Read when a segment is added, so a test can change it between two moves to give each segment
    // its own life.
    float life = 1;

protected:
    void AddSegment(Vector start, Vector end) override {
        journal.push_back("add");
        // The style itself stores the segment, at the back, which keeps the oldest one in front.
        segments.push_back({start, end, life});
    }
    void UpdateCore(float) override { journal.push_back("update"); }
    void ResetCore() override { journal.push_back("reset"); }
    void BuildSnapshot(std::vector<Vector>& points, std::vector<FingerTraceSpritePose>& sprites) override {
        AppendSegmentEndpoints(points);
        // The sprites don't depend on any segment, so a single Append is enough to get them into a
        // snapshot.
        sprites = shown;
    }
};

FingerTraceSpritePose Pose(FingerTraceBlendMode mode, float alpha, int quad = 0) {
    FingerTraceSpritePose pose;
    pose.Kind = FingerTraceSpriteKind::Spark;
    pose.TextureResourceName = "traces_qvr2";
    pose.QuadIndex = quad;
    pose.Position = {50, 60};
    pose.Alpha = alpha;
    pose.BlendMode = mode;
    return pose;
}

class FingerTraceTest : public testing::FingerTraceTestBase {
protected:
    // Constructed before SetUp registers the atlases, which works because the trace looks up a
    // texture only when an image is requested.
    StubTrace trace;
};

TEST_F(FingerTraceTest, AStrokeStartsWithAPointAndAddsASegmentPerMove) {
    trace.Append(0, 0);
    EXPECT_TRUE(trace.strokeActive);
    EXPECT_TRUE(trace.hasLastPoint);
    EXPECT_TRUE(trace.segments.empty());
    // The first point only clears the style's state; a segment needs two points, so AddSegment
    // isn't called yet.
    EXPECT_EQ(trace.journal, (std::vector<std::string>{"reset"}));

    trace.Append(10, 0);
    trace.Append(10, 5);
    ASSERT_EQ(trace.segments.size(), 2u);
    EXPECT_EQ(trace.segments[1].start, (Vector{10, 0}));
    EXPECT_EQ(trace.segments[1].end, (Vector{10, 5}));
    EXPECT_EQ(trace.lastPoint, (Vector{10, 5}));
    // Neighbouring segments share an endpoint, which appears once: two segments give three points,
    // not four.
    EXPECT_EQ(trace.snapshot->points, (std::vector<Vector>{{0, 0}, {10, 0}, {10, 5}}));

    // Lifting the finger keeps the trail; the next touch starts afresh, dropping it at once.
    trace.EndStroke();
    EXPECT_FALSE(trace.strokeActive);
    EXPECT_FALSE(trace.hasLastPoint);
    EXPECT_EQ(trace.segments.size(), 2u);
    EXPECT_EQ(trace.snapshot->points.size(), 3u);
    trace.Append(99, 99);
    EXPECT_TRUE(trace.segments.empty());
    EXPECT_TRUE(trace.snapshot->points.empty());
    // EndStroke calls no hook; the second reset comes from the touch at (99, 99).
    EXPECT_EQ(trace.journal, (std::vector<std::string>{"reset", "add", "add", "reset"}));
}

TEST_F(FingerTraceTest, SegmentsExpireOnlyFromTheTail) {
    trace.Append(0, 0);
    // After 0.1 s the lives are 0, 0.2 and -0.05. A life of exactly 0 counts as expired, and
    // removal stops at the first living segment, so the trail never gets a hole.
    for (float life : {0.1f, 0.3f, 0.05f}) {
        trace.life = life;
        trace.Append(trace.lastPoint.X + 10, 0);
    }
    trace.Update(0.1f);
    // The oldest expired; the newest expired too but waits behind the living middle one.
    ASSERT_EQ(trace.segments.size(), 2u);
    EXPECT_FLOAT_EQ(trace.segments[0].life, 0.2f);
    EXPECT_LT(trace.segments[1].life, 0);
    EXPECT_EQ(trace.snapshot->points.size(), 3u);

    // The middle segment drops to -0.05 and no longer holds back the newest, so one Update removes
    // both.
    trace.Update(0.25f);
    EXPECT_TRUE(trace.segments.empty());
    EXPECT_TRUE(trace.snapshot->points.empty());
    EXPECT_EQ(trace.journal.back(), "update");
}

TEST_F(FingerTraceTest, ASnapshotIsReplacedNeverChanged) {
    trace.Append(0, 0);
    trace.Append(5, 0);
    // Copies the pointer, which keeps the old snapshot alive and comparable after the trace has
    // moved on to a new one.
    const auto before = trace.snapshot;
    trace.Append(9, 0);
    EXPECT_NE(trace.snapshot, before);
    EXPECT_EQ(before->points.size(), 2u);
    EXPECT_EQ(trace.snapshot->points.size(), 3u);

    trace.Reset();
    EXPECT_TRUE(trace.snapshot->points.empty());
    EXPECT_TRUE(trace.snapshot->sprites.empty());
}

TEST_F(FingerTraceTest, DrawSetsTheBlendOnlyWhenTheModeChangesAndSkipsInvisibleSprites) {
    using M = FingerTraceBlendMode;
    // Must be set before Append, which builds the snapshot that Draw reads. The two invisible
    // poses leave four sprites to draw, and the texture is bound again for each of them even when
    // it is the same.
    trace.shown = {Pose(M::Additive, 1), Pose(M::Additive, 0.5f), Pose(M::Alpha, 0),
                   Pose(M::Alpha, -1),   Pose(M::Alpha, 1),       Pose(M::Additive, 1)};
    trace.Append(0, 0);
    trace.Draw();
    EXPECT_EQ(DrawSummary(),
              "blend 770,1 | tex traces | sprite | tex traces | sprite | "
              "blend 1,771 | tex traces | sprite | "
              "blend 770,1 | tex traces | sprite | blend 1,771");
    EXPECT_EQ(backend->CurrentColor, Color::White);
    // 0.5 * 255 = 127.5 is cut down to 127, not rounded up.
    EXPECT_EQ(backend->Find("DrawTriangleStrip")[1]->currentColor.A, 127) << "alpha 0.5";
}

TEST_F(FingerTraceTest, AnEmptySnapshotDrawsNothingAndTouchesNoState) {
    trace.Append(0, 0);
    // An unusual colour, because Draw otherwise ends with white and a needless reset would then
    // show.
    backend->CurrentColor = {1, 2, 3, 4};
    trace.Draw();
    EXPECT_TRUE(backend->calls.empty());
    EXPECT_EQ(backend->CurrentColor, (Color{1, 2, 3, 4}));
}

TEST_F(FingerTraceTest, ASpriteIsCentredOnItsUntrimmedFrameTurnedScaledAndShiftedAlongItsOwnY) {
    // The turn and scale apply to the quad's offset from the position, (-4, 2), after the shift is
    // added to its y. With a shift of 48 the offset is (-4, 50); a turn of 90 degrees maps (x, y)
    // to (-y, x), giving (-50, -4) and the centre (250, 96).
    struct Case {
        float rotation, scale, translateY;
        Vector centre;
    } cases[] = {
        // The quad sits 4 left of and 2 below its frame's centre (see the glow atlas).
        {0, 1, 0, {296, 102}},   {0, 2, 0, {292, 104}},  {0, 1, 48, {296, 150}},
        {180, 1, 48, {304, 50}}, {90, 1, 48, {250, 96}},
    };
    for (const Case& c : cases) {
        backend->ClearCalls();
        FingerTraceSpritePose pose;
        pose.Kind = FingerTraceSpriteKind::Glow;
        pose.TextureResourceName = "traces_qvr2_glow";
        pose.QuadIndex = 1;
        pose.Position = {300, 100};
        pose.Rotation = c.rotation;
        pose.Scale = c.scale;
        pose.TranslateY = c.translateY;
        trace.DrawSpritePose(pose);
        const auto& call = backend->Last("DrawTriangleStrip");
        SCOPED_TRACE(c.rotation);
        ExpectNear(DrawnCentre(call), c.centre);
        // Three quads of 64 make the atlas 192 wide, so quad 1 starts a third of the way across.
        EXPECT_EQ(call.texturedVertices[0].textureCoordinate.X, 64.0f / 192.0f) << "quad 1";
    }
}

TEST_F(FingerTraceTest, EachTextureGetsOneCachedImage) {
    auto first = trace.GetImage("traces_qvr2_glow");
    EXPECT_EQ(trace.GetImage("traces_qvr2_glow"), first);
    auto second = trace.GetImage("traces_qvr2");
    EXPECT_NE(second, first);
    EXPECT_EQ(first->texture, glow);
    EXPECT_EQ(second->texture, traces);
    EXPECT_EQ(trace.imageCache.size(), 2u);
    // Keeps the trimmed margin in the image's frame, so that centring uses the whole 80 x 80 frame
    // and not just the quad.
    EXPECT_TRUE(first->restoreCutTransparency);
    EXPECT_EQ(first->anchor, Anchor::Center);

    // Disposing twice must do no harm. The image held here is disposed along with the cache, so it
    // loses its texture too.
    trace.Dispose();
    trace.Dispose();
    EXPECT_TRUE(trace.imageCache.empty());
    EXPECT_EQ(first->texture, nullptr);
}

TEST_F(FingerTraceTest, AMissingTextureFailsWhenItsSpriteIsFirstDrawn) {
    FingerTraceSpritePose pose = Pose(FingerTraceBlendMode::Alpha, 1);
    pose.TextureResourceName = "no_such_atlas";
    trace.shown = {pose};
    trace.Append(0, 0);
    // Append has already built a snapshot with this sprite without complaint; the name is resolved
    // only while drawing.
    EXPECT_THROW(trace.Draw(), std::logic_error);
    EXPECT_TRUE(trace.imageCache.empty()) << "nothing half-made is kept";
}

}  // namespace
}  // namespace corvx
