// Lightning trace: bolt pieces along the trail, their flickering quads, the glow and the sparks.
#include "visual/traces/LightningFingerTrace.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "content/ResourceLookup.h"
#include "graphics/Renderer.h"
#include "visual/Image.h"
#include "visual/QuadIndices.h"
#include "visual/traces/NamedTracePresets.h"

namespace corvx {

namespace {

// Draws a flickering bolt along the trail, with a glow and sparks. New segments feed a list of
// recent directions, from which each update derives the heading, the intensity and the spark
// angle, and at intervals it picks new quads. BuildLightningQuads resamples the segments into
// widening pieces, used both for the drawn mesh and for the snapshot's poses. No piece appears
// before an update has picked the quads, since a variant of -1 means none is chosen.
constexpr float SparkRate = 50;        // particles per second while moving
constexpr float SparkHoldTime = 0.1f;  // seconds of sparks after the last move
constexpr int32_t MaxDirections = 10;
// The bolt widens by this much per piece from the oldest end towards the finger.
constexpr float WidthPerPiece = 15;
// Each piece is this many times its chord, so neighbours overlap.
constexpr float PieceStretch = 0.625f;
// Head quads run from 20 to 23 and body quads from 14 to 19, so the ranges do not overlap.
constexpr int32_t FirstHeadQuad = 20;
constexpr int32_t FirstBodyQuad = 14;
constexpr uint32_t BodyQuadCount = 6;
constexpr float GlowTranslateY = 48;

}  // namespace

LightningFingerTrace::LightningFingerTrace() : sparks(NamedTracePresets::CreateLightningParticles()) {
    bodyVariants.fill(-1);
}

// The life grows with the segment's length: 10 units last 0.12 seconds, and from about 29 units on
// it stays at 0.25.
void LightningFingerTrace::AddSegment(Vector start, Vector end) {
    const Vector d = VectSub(end, start);
    // Long strokes last longer.
    const float life = std::clamp(0.05f + 0.007f * VectLength(d), 0.01f, 0.25f);
    moveTimer = SparkHoldTime;
    segments.push_back({start, end, life});
    directions.push_back(d);
    sparks.head = end;
    EnsureGlowImage();
    // The glow sits at the start of the newest segment, while the sparks leave from its end.
    glowImage->x = start.X;
    glowImage->y = start.Y;
}

void LightningFingerTrace::EnsureGlowImage() {
    if (glowImage) return;
    auto image = std::make_shared<Image>();
    image->InitWithTexture(ResourceLookup::GetTexture("traces_qvr2_glow"));
    image->SetDrawQuad(0);
    image->anchor = Anchor::Center;
    image->translateY = GlowTranslateY;
    // Assigned last, so a failed texture lookup leaves the pointer empty and the next segment
    // tries again.
    glowImage = std::move(image);
}

Vector LightningFingerTrace::GetAverageDirection() const {
    return MeanDirection(directions);
}

void LightningFingerTrace::UpdateCore(float delta) {
    moveTimer -= delta;
    // With updates of 0.016 seconds, the 0.1 second hold keeps the sparks going for six updates
    // after the last segment.
    sparks.emitRate = moveTimer > 0 ? SparkRate : 0.0f;

    // Trimmed before averaging, because AddSegment adds directions without a limit between
    // updates.
    DropOldestDirections(directions, MaxDirections);
    const Vector average = GetAverageDirection();
    headAngle = AngleDegrees(average);
    sparks.emitAngle = headAngle + 180;
    // The smaller factor wins: three segments give 0.6 and a mean length of 4 gives 0.4, so the
    // result is 0.4. Once all segments have expired it is 0, although the directions remain.
    headIntensity = std::min(static_cast<float>(segments.size()) / 5.0f, VectLength(average) / 10.0f);
    if (glowImage) {
        glowImage->rotation = headAngle + 90;
        glowImage->color = {1, 1, 1, headIntensity};
    }
    // Runs after the rate and angle are set, so particles emitted now already use the new heading.
    sparks.Update(delta);

    rerollTimer -= delta;
    // A variant of -1 forces a pick on the first update after a reset, whatever the timer says.
    if (rerollTimer <= 0 || headVariant == -1) {
        const int32_t previous = headVariant;
        int32_t next;
        // Draws again until the quad differs from the last one, so each change is visible; after a
        // reset the first draw is accepted.
        do {
            next = FirstHeadQuad + (Arc4random() & 3);
        } while (next == previous);
        headVariant = next;
        FillBodyVariants();
        // Set rather than added to, so a long delta causes one new pick and not several.
        rerollTimer = RerollInterval;
    }
}

void LightningFingerTrace::FillBodyVariants() {
    for (int32_t& variant : bodyVariants) {
        int32_t next;
        do {
            // The unsigned cast keeps the remainder within 0 to 5 even for a negative draw. Each
            // slot avoids its own previous quad, but neighbouring slots may match.
            next = FirstBodyQuad + static_cast<int32_t>(static_cast<uint32_t>(Arc4random()) % BodyQuadCount);
        } while (next == variant);
        variant = next;
    }
}

void LightningFingerTrace::ResetVariants() {
    headVariant = -1;
    bodyVariants.fill(-1);
}

void LightningFingerTrace::ResetCore() {
    directions.clear();
    sparks.StopAndClear();
    moveTimer = 0;
    rerollTimer = 0;
    headAngle = 0;
    headIntensity = 0;
    // Hides the bolt until the next update picks new quads.
    ResetVariants();
}

std::vector<LightningQuad> LightningFingerTrace::BuildLightningQuads() const {
    std::vector<LightningQuad> pieces;
    const std::size_t n = segments.size();
    // A piece spans at least two segments, so a shorter trail gives none.
    if (n < 2 || headVariant == -1) return pieces;

    std::vector<float> lengths(n);
    float total = 0;
    for (std::size_t s = 0; s < n; ++s) {
        lengths[s] = VectDistance(segments[s].start, segments[s].end);
        total += lengths[s];
    }
    // Kept in floating point: a huge trail length must not overflow an integer count. The walk ends
    // after at most n rounds whatever the count.
    const float count = std::floor(total / PieceLength) + 1.0f;
    // A trail of 2.5 times PieceLength gives a count of 3 and a step of about 0.83 PieceLength.
    // The count is at least 1, so the division is defined.
    const float step = total / count;

    std::size_t i = 0;
    for (int k = 0; static_cast<float>(k) < count && i < n; ++k) {
        std::size_t j = i;
        if (step > 0) {
            float covered = 0;
            // Leaves j one past the segments counted, and the piece includes segment j too. With
            // four segments of length 10 and a step of 15, j becomes 2 and the piece covers
            // segments 0 to 2.
            do {
                covered += lengths[j];
                ++j;
            } while (!(covered >= step) && j < n);
            if (j == n) j = n - 1;
        }
        // Reached when just the last segment is left or the trail has no length; the round then
        // adds no piece.
        if (j <= i) {
            ++i;
            continue;
        }
        const Vector a = segments[i].start;
        const Vector b = segments[j].end;
        i = j + 1;

        LightningQuad piece;
        piece.Center = VectMult(VectAdd(a, b), 0.5f);
        // Measured from the centre to each side, so the piece is 1.25 times its chord: a chord of
        // 40 gives 50, reaching 5 past each end.
        const Vector half = VectMult(VectSub(b, a), PieceStretch);
        piece.Start = VectSub(piece.Center, half);
        piece.End = VectAdd(piece.Center, half);
        const Vector e = VectSub(piece.End, piece.Start);
        const float length = VectLength(e);
        // Skips a piece whose ends coincide, before its length is used as a divisor below.
        if (length < 0.000001f) continue;
        // This is half the width: the first piece reaches 15 to each side, the third 45.
        const Vector normal = VectMult(VectPerp(e), WidthPerPiece * static_cast<float>(k + 1) / length);
        piece.BottomLeft = VectAdd(piece.Start, normal);
        piece.BottomRight = VectSub(piece.Start, normal);
        piece.TopLeft = VectAdd(piece.End, normal);
        piece.TopRight = VectSub(piece.End, normal);
        // The piece at the oldest end takes the head quad; the others cycle through the body
        // variants.
        piece.QuadIndex = k == 0 ? headVariant : bodyVariants[static_cast<std::size_t>(k % BodyVariantCount)];
        pieces.push_back(piece);
    }
    return pieces;
}

void LightningFingerTrace::EnsureBuffers(int pieces) {
    if (pieces <= 0) return;
    const auto vertices = static_cast<std::size_t>(pieces) * 4;
    // Grows but never shrinks. The old contents need no copying, since each draw rewrites the
    // vertices it uses.
    if (vertexBuffer.size() < vertices) vertexBuffer = std::vector<VertexPositionColorTexture>(vertices);
    // Long bolts are drawn in runs of MaxPiecesPerDraw pieces that share one index pattern, so the
    // 16-bit indices never wrap.
    const auto patterned = static_cast<std::size_t>(std::min(pieces, MaxPiecesPerDraw));
    if (indexBuffer.size() < patterned * 6) {
        indexBuffer = std::vector<uint16_t>(patterned * 6);
        for (std::size_t p = 0; p < patterned; ++p) QuadIndices::Write(&indexBuffer[6 * p], p);
    }
}

void LightningFingerTrace::DrawLightningBody() {
    const std::vector<LightningQuad> pieces = BuildLightningQuads();
    const int m = static_cast<int>(pieces.size());
    if (m == 0) return;
    EnsureBuffers(m);
    const auto texture = ResourceLookup::GetTexture("traces_qvr2");
    // Four pieces get the opacities 0.125, 0.375, 0.625 and 0.875.
    for (int k = 0; k < m; ++k) {
        const LightningQuad& piece = pieces[static_cast<std::size_t>(k)];
        // The bolt fades towards its oldest end.
        const Color color =
            RGBAColor{1, 1, 1, (static_cast<float>(k) + 0.5f) / static_cast<float>(m)}.ToColor();
        const Quad2D uv = texture->QuadCoordsAt(piece.QuadIndex);
        VertexPositionColorTexture* out = &vertexBuffer[4 * static_cast<std::size_t>(k)];
        out[0] = {{piece.BottomLeft.X, piece.BottomLeft.Y, 0}, color, {uv.blX, uv.blY}};
        out[1] = {{piece.BottomRight.X, piece.BottomRight.Y, 0}, color, {uv.brX, uv.brY}};
        out[2] = {{piece.TopLeft.X, piece.TopLeft.Y, 0}, color, {uv.tlX, uv.tlY}};
        out[3] = {{piece.TopRight.X, piece.TopRight.Y, 0}, color, {uv.trX, uv.trY}};
    }
    Renderer::SetBlendFunc(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
    Renderer::BindTexture(texture);
    const std::span<const VertexPositionColorTexture> vertices(vertexBuffer);
    const std::span<const uint16_t> indices(indexBuffer);
    for (int first = 0; first < m; first += MaxPiecesPerDraw) {
        const int run = std::min(MaxPiecesPerDraw, m - first);
        // Each run's vertices start at its own first piece, so the same indices fit every run. A
        // last run of 3 pieces uses 18 of them.
        Renderer::DrawTriangleList(
            vertices.subspan(4 * static_cast<std::size_t>(first), 4 * static_cast<std::size_t>(run)), indices,
            6 * run);
    }
    Renderer::SetBlendFunc(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
}

void LightningFingerTrace::Draw() {
    // The same conditions guard the bolt, so the glow is not drawn for a trail too short to have
    // one.
    if (segments.size() >= 2 && headVariant != -1 && glowImage) {
        Renderer::SetBlendFunc(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
        glowImage->Draw();
    }
    DrawLightningBody();
    // Sparks come straight from the emitter, as the snapshot's list also holds the bolt pieces
    // already drawn as a mesh.
    std::vector<FingerTraceSpritePose> sparkSprites;
    sparks.AppendSprites(sparkSprites);
    DrawSprites(sparkSprites);
}

void LightningFingerTrace::BuildSnapshot(std::vector<Vector>& points,
                                         std::vector<FingerTraceSpritePose>& sprites) {
    AppendSampledPoints(points);
    const std::vector<LightningQuad> pieces = BuildLightningQuads();
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const LightningQuad& piece = pieces[k];
        const Vector e = VectSub(piece.End, piece.Start);
        FingerTraceSpritePose pose;
        pose.Kind = k == 0 ? FingerTraceSpriteKind::Head : FingerTraceSpriteKind::Body;
        pose.TextureResourceName = "traces_qvr2";
        pose.QuadIndex = piece.QuadIndex;
        pose.Position = piece.Center;
        pose.Rotation = AngleDegrees(e) + 90;
        // Later pieces scale with their length: half of PieceLength gives 0.5, and 0.01 is the
        // floor.
        pose.Scale = k == 0 ? headIntensity : std::max(VectLength(e) / PieceLength, 0.01f);
        pose.Alpha = 1;
        pose.BlendMode = FingerTraceBlendMode::Alpha;
        pose.TranslateY = 0;
        sprites.push_back(std::move(pose));
    }
    sparks.AppendSprites(sprites);
}

void LightningFingerTrace::Dispose(bool disposing) {
    if (disposing) {
        // The glow is kept outside the image cache, so the base class would not dispose it.
        if (glowImage) glowImage->Dispose();
        glowImage.reset();
        sparks.Dispose();
        directions.clear();
        vertexBuffer = {};
        indexBuffer = {};
    }
    FingerTrace::Dispose(disposing);
}

}  // namespace corvx
