// Rope drawing: the striped cord, its outline and glow, the chain of link sprites and the lights.
#include "game/RopeDrawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>

#include "content/ResourceLookup.h"
#include "content/ResourceMgr.h"
#include "core/MathHelper.h"
#include "core/SharedRandom.h"
#include "game/RopeColorHelper.h"
#include "graphics/DrawHelper.h"
#include "graphics/Renderer.h"
#include "graphics/Texture2D.h"
#include "graphics/ViewCull.h"
#include "physics/ActivePhysicsConstants.h"
#include "presentation/SpecialEvents.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"

namespace corvx {

namespace {

// Draws one rope a frame, either as a striped cord or as a chain of link sprites. DrawBungee
// copies the part positions, finds where a cut rope has come apart and sends each piece through
// DrawPiece to DrawCord or DrawChain. The cord is sampled along a Bezier curve, and the samples
// are also stored in the rope, where the Christmas lights and click-to-cut's search read them. The
// view, the scratch buffers and the light counters are members shared between these methods, so
// DrawBungee has to set the view and the counters before a piece is drawn.
constexpr std::string_view kChainTexture = "obj_vtl_chain";
constexpr std::string_view kLightsTexture = "christmas_lights";
// The three arrays are read with one shared index, so entry k of each together makes one tint:
// index 1 gives (0.71, 0.83, 0.85).
constexpr std::array<float, 3> kChainTintR{0.78f, 0.71f, 0.795f};
constexpr std::array<float, 3> kChainTintG{0.85f, 0.83f, 0.90f};
constexpr std::array<float, 3> kChainTintB{0.88f, 0.85f, 0.91f};
constexpr RGBAColor kTransparent{0, 0, 0, 0};

// Gives null both when the name doesn't resolve and when loading throws, so a drawing method has a
// single failure to check for.
std::shared_ptr<Texture2D> LookUpTexture(std::string_view name) {
    std::string resolved;
    if (!ResourceMgr::TryResolveResource(name, resolved)) return nullptr;
    try {
        return ResourceLookup::GetTexture(name);
    } catch (const std::exception&) {  // a name without its picture, or a picture that fails to load
        return nullptr;                // the rope falls back to what it can draw without the picture
    }
}

RopeDrawer::Sources DefaultSources() {
    return {LookUpTexture, [] { return Preferences::GetIntForKey(PreferenceKeys::SelectedRope); },
            [] { return SpecialEvents::IsXmas(); }};
}

// Advances `index` by the two floats written, so successive calls fill the target from front to
// back; the target must have room for both.
void WritePair(float x, float y, std::span<float> target, int& index) {
    target[static_cast<size_t>(index)] = x;
    target[static_cast<size_t>(index) + 1] = y;
    index += 2;
}

// Prefers the texture's own quad count and falls back to the number of rectangles when that count
// is zero or less. The two can differ, so a frame chosen from this count still has to be limited
// to the rectangles present.
int TextureFrameCount(const Texture2D& texture) {
    return texture.quadsCount > 0 ? texture.quadsCount : static_cast<int>(texture.quadRects.size());
}

}  // namespace

RopeDrawer::RopeDrawer() : RopeDrawer(DefaultSources()) {}

// Fills each source left empty with its default, so the drawing methods can call all three without
// testing them first.
RopeDrawer::RopeDrawer(Sources given) : sources(std::move(given)) {
    const Sources defaults = DefaultSources();
    if (!sources.texture) sources.texture = defaults.texture;
    if (!sources.ropeSkin) sources.ropeSkin = defaults.ropeSkin;
    if (!sources.christmas) sources.christmas = defaults.christmas;
}

std::shared_ptr<Texture2D> RopeDrawer::Texture(std::string_view name) const {
    return sources.texture(name);
}

// An uncut rope, or one whose cut is still pending removal, is opaque. After that the alpha falls
// in step with the remaining cutTime: half of CutSplitTime left gives 0.5, and zero gives 0, which
// also stops the lights.
float RopeDrawer::GetCutFadeAlpha(const Bungee& rope) {
    if (rope.cutIndex == -1 || rope.removePending) return 1.0f;
    return std::clamp(rope.cutTime / Bungee::CutSplitTime, 0.0f, 1.0f);
}

void RopeDrawer::DrawBungee(Bungee& rope) {
    // Taken once per rope, so the cord, chain and lights of both pieces are culled against the
    // same view.
    view = ViewCull::Current();
    Renderer::SetColor(RopeColor);
    const int n = static_cast<int>(rope.parts.size());
    piecePoints.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) piecePoints[static_cast<size_t>(i)] = rope.parts[static_cast<size_t>(i)]->pos;
    // The pieces below are views into piecePoints, not copies, so that vector must not be resized
    // until both are drawn.
    const std::span<const Vector> all(piecePoints);

    // An uncut rope is one piece with the light margin kept free at both ends.
    if (rope.cutIndex == -1) {
        lightIndex = 0;
        lightsStart = LightsMargin;
        lightsEndTrim = LightsMargin;
        DrawPiece(rope, all);
        return;
    }
    // The lower piece starts at the first loose part that no longer links to its predecessor.
    int split = n;
    // The search looks at the constraints rather than at cutIndex. With ten parts where part 4 has
    // lost its link to part 3, the pieces are parts 0 to 3 and parts 4 to 9. A pinned part is
    // passed over, since it may lack that link without being loose. If no break is found, split
    // stays n and the rope is drawn whole.
    for (int i = 1; i < n; ++i) {
        const ConstrainedPoint& part = *rope.parts[static_cast<size_t>(i)];
        if (!part.IsPinned() && !part.HasConstraintTo(rope.parts[static_cast<size_t>(i) - 1].get())) {
            split = i;
            break;
        }
    }
    // Reset once for the whole rope and not per piece, so the lower piece continues the numbering
    // and its lights keep the pictures they had before the cut.
    lightIndex = 0;
    // Stays 0 if the upper piece is too short to hang a light, and the lower piece then starts its
    // lights at its first point.
    lightsCarry = 0;
    const bool hasLower = split < n;
    if (split > 0) {
        lightsStart = LightsMargin;
        // The margin belongs to the rope's real ends, so none is trimmed at the cut while a lower
        // piece follows.
        lightsEndTrim = hasLower ? 0 : LightsMargin;
        DrawPiece(rope, all.first(static_cast<size_t>(split)));
    }
    if (hasLower && !rope.lowerPartHidden) {
        // Must come after the upper piece is drawn, because that call leaves in lightsCarry how
        // far into the next piece the light spacing reaches.
        lightsStart = split > 0 ? lightsCarry : LightsMargin;
        lightsEndTrim = LightsMargin;
        DrawPiece(rope, all.subspan(static_cast<size_t>(split)));
    }
}

// The last argument is how many curve steps are taken per link: 2 for a chain, 3 or 4 for a cord
// depending on the physics model.
void RopeDrawer::DrawPiece(Bungee& rope, std::span<const Vector> points) {
    const int count = static_cast<int>(points.size());
    if (rope.isChain) {
        DrawChain(rope, points, count, 2);
        return;
    }
    DrawCord(rope, points, count, ActivePhysicsConstants::UseMobilePhysicsModel() ? 3 : 4);
}

void RopeDrawer::DrawCord(Bungee& rope, std::span<const Vector> points, int count, int segmentsPerPoint) {
    const float alpha = GetCutFadeAlpha(rope);
    // Emptied for each piece, so the rope holds only the curve of the piece drawn last. The lights
    // of a piece therefore have to be drawn before the next piece begins.
    rope.ClearDrawPoints();
    if (count < 2) {
        DrawChristmasLights(rope, alpha);
        return;
    }
    // Only the first link of the piece is measured, and its length decides the over-stretched
    // colours for the whole piece.
    const float distance = MathHelper::VectDistance(points[0], points[1]);
    const int skin = sources.ropeSkin();
    const std::array<RGBAColor, 4> colors =
        RopeColorHelper::GetDrawColors(skin, rope.highlighted, alpha, distance, Bungee::SegmentLength(),
                                       RopeColorHelper::StretchTolerance());
    // Ten points at 4 steps per link give 36 steps, hence 37 samples.
    const int steps = (count - 1) * segmentsPerPoint;

    // A piece of two points gets no stroke; it takes at least three to form the curve.
    if (count >= 3 && steps > 0) {
        // t = k / steps, the last one exactly 1.
        DrawHelper::CalcPathBezierSamples(points, count, steps, steps + 1, samples);

        // Drawn as a complete pass before the stripes so that they cover its middle. It has a join
        // of its own, because it is wider than the cord and the two strokes must not share edges.
        if (skin > 0) {
            StrokeJoin outline;
            const RGBAColor dark{0, 0, 0, 0.4f * alpha};
            for (int k = 0; k < steps; ++k) {
                const Vector a = samples[static_cast<size_t>(k)], b = samples[static_cast<size_t>(k) + 1];
                DrawAntialiasedLineContinued(a.X, a.Y, b.X, b.Y, OutlineHalfWidth, outline, false, dark);
            }
        }

        // Stripes of up to four points, alternating B and A from the head colours toward the tail's.
        const RGBAColor tailA = colors[0], tailB = colors[1];
        // These running colours start at the head's and are moved toward the tail's after each
        // stripe. Their alpha is left alone, so the fade is uniform along the cord.
        RGBAColor currentA = colors[2], currentB = colors[3];
        // The last stripe begins at most steps - 1 segments in, so dividing by that number lets
        // the colour reach the tail's without passing it.
        const float span = static_cast<float>(std::max(steps - 1, 1));
        StrokeJoin join;
        bool useB = true;
        int chunkStart = 0;
        for (int k = 0; k <= steps; ++k) {
            const Vector p = samples[static_cast<size_t>(k)];
            rope.AppendDrawPoint(p.X, p.Y);
            // A stripe closes at its fourth point or at the end of the curve, and the next one
            // starts on that same point so no gap opens. With 8 steps the stripes cover samples 0
            // to 3, 3 to 6 and 6 to 8.
            if (k - chunkStart + 1 < 4 && k != steps) continue;
            const RGBAColor stripe =
                rope.removePending ? RGBAColor{1, 1, 1, 1} : (useB ? currentB : currentA);
            for (int j = chunkStart; j < k; ++j) {
                const Vector a = samples[static_cast<size_t>(j)], b = samples[static_cast<size_t>(j) + 1];
                DrawAntialiasedLineContinued(a.X, a.Y, b.X, b.Y, CordHalfWidth, join, rope.highlighted,
                                             stripe);
            }
            // Weighted by the segments just drawn, since the last stripe can be shorter. With 8
            // steps the third stripe starts after 6 segments and is 6/7 of the way to the tail
            // colours.
            const float segments = static_cast<float>(k - chunkStart);
            currentA.r += segments * (tailA.r - colors[2].r) / span;
            currentA.g += segments * (tailA.g - colors[2].g) / span;
            currentA.b += segments * (tailA.b - colors[2].b) / span;
            currentB.r += segments * (tailB.r - colors[3].r) / span;
            currentB.g += segments * (tailB.g - colors[3].g) / span;
            currentB.b += segments * (tailB.b - colors[3].b) / span;
            useB = !useB;
            chunkStart = k;
        }
    }
    // A piece of fewer than three points keeps no curve.
    if (rope.drawPtsCount < 6) rope.drawPtsCount = 0;
    // Comes after the stripes so the lights lie on top, and after drawPtsCount is settled, since
    // that count decides where they may hang.
    DrawChristmasLights(rope, alpha);
}

void RopeDrawer::DrawAntialiasedLineContinued(float x1, float y1, float x2, float y2, float halfWidth,
                                              StrokeJoin& join, bool highlighted, RGBAColor color) {
    const Vector p1{x1, y1}, p2{x2, y2};
    const Vector d = MathHelper::VectSub(p2, p1);
    // Returns before the join is touched, so the next segment still continues from the last edge
    // with a direction.
    if (d.X == 0 && d.Y == 0) return;
    // A slight overlap hides the seams between opaque segments.
    const Vector dd = (!highlighted && color.a == 1) ? MathHelper::VectMult(d, 1.02f) : d;
    // A unit vector across the segment; multiplied by a width it gives the offset from the centre
    // line to an edge.
    const Vector u = MathHelper::VectNormalize(MathHelper::VectPerp(d));
    const Vector nP = MathHelper::VectMult(u, halfWidth);
    const Vector nO = MathHelper::VectMult(u, halfWidth + 6);

    Vector startPlus, startMinus;
    // An X of -1 marks a join without a previous segment, so the edge is built square to this one.
    // Otherwise the segment starts on the previous one's end corners, which closes the wedge at a
    // bend.
    if (join.prevPlusX == -1) {
        startPlus = MathHelper::VectAdd(p1, nP);
        startMinus = MathHelper::VectSub(p1, nP);
    } else {
        startPlus = {join.prevPlusX, join.prevPlusY};
        startMinus = {join.prevMinusX, join.prevMinusY};
    }
    // Stored from the true end p2 and not from the slightly lengthened end, so the overlap doesn't
    // build up along the rope.
    const Vector storedPlus = MathHelper::VectAdd(p2, nP), storedMinus = MathHelper::VectSub(p2, nP);
    join = {storedPlus.X, storedPlus.Y, storedMinus.X, storedMinus.Y};

    const Vector endPlus = MathHelper::VectAdd(MathHelper::VectAdd(p1, dd), nP);
    const Vector endMinus = MathHelper::VectSub(MathHelper::VectAdd(p1, dd), nP);

    // A segment wholly outside the view draws nothing: its join is kept all the same.
    if (!view.ShowsEverything()) {
        // The box takes in the wide glow corners even without a highlight, so a segment whose glow
        // alone reaches the view is still drawn.
        float minX = startPlus.X, maxX = startPlus.X, minY = startPlus.Y, maxY = startPlus.Y;
        for (const Vector corner :
             {startMinus, endPlus, endMinus, MathHelper::VectAdd(p1, nO), MathHelper::VectSub(p1, nO),
              MathHelper::VectAdd(p2, nO), MathHelper::VectSub(p2, nO)}) {
            minX = std::min(minX, corner.X), maxX = std::max(maxX, corner.X);
            minY = std::min(minY, corner.Y), maxY = std::max(maxY, corner.Y);
        }
        if (!view.Shows(minX, minY, maxX, maxY)) {
            // Leaves the same blend mode as a drawn segment does, so later drawing doesn't depend
            // on whether this one was culled.
            Renderer::SetBlendFunc(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
            return;
        }
    }

    // The glow is a strip of four point pairs across the cord: clear at the outer sides and faint
    // white at the two cord edges. It is blended additively and drawn before the stroke, which
    // then covers its middle.
    if (highlighted) {
        int i = 0;
        const std::span<float> g(glowPoints);
        WritePair(p1.X + nO.X, p1.Y + nO.Y, g, i);
        WritePair(p2.X + nO.X, p2.Y + nO.Y, g, i);
        WritePair(startPlus.X, startPlus.Y, g, i);
        WritePair(endPlus.X, endPlus.Y, g, i);
        WritePair(startMinus.X, startMinus.Y, g, i);
        WritePair(endMinus.X, endMinus.Y, g, i);
        WritePair(p1.X - nO.X, p1.Y - nO.Y, g, i);
        WritePair(p2.X - nO.X, p2.Y - nO.Y, g, i);
        const RGBAColor glow{1, 1, 1, 0.1f * color.a};
        glowColors = {kTransparent, kTransparent, glow, glow, glow, glow, kTransparent, kTransparent};
        Renderer::SetBlendFunc(Renderer::SRC_ALPHA, Renderer::ONE);
        Renderer::DrawTriangleStrip(DrawHelper::BuildColoredVertices(glowPoints, glowColors, 8), 8);
    }

    // Five pairs run across the cord: edge, one unit inside it, centre, one unit inside the other
    // edge, other edge. The colour rises from clear to full within that one unit, which is what
    // smooths the edges.
    int i = 0;
    const std::span<float> s(strokePoints);
    WritePair(startPlus.X, startPlus.Y, s, i);
    WritePair(endPlus.X, endPlus.Y, s, i);
    WritePair(startPlus.X - u.X, startPlus.Y - u.Y, s, i);
    WritePair(endPlus.X - u.X, endPlus.Y - u.Y, s, i);
    WritePair(p1.X, p1.Y, s, i);
    WritePair(p2.X, p2.Y, s, i);
    WritePair(startMinus.X + u.X, startMinus.Y + u.Y, s, i);
    WritePair(endMinus.X + u.X, endMinus.Y + u.Y, s, i);
    WritePair(startMinus.X, startMinus.Y, s, i);
    WritePair(endMinus.X, endMinus.Y, s, i);
    // The bands beside the centre are brighter than the centre line, which makes the cord look
    // round. The lift shrinks with alpha, so it fades with the cord: 0.15 at full alpha, 0.075 at
    // half.
    const float lift = 0.15f * color.a;
    const RGBAColor inner{color.r + lift, color.g + lift, color.b + lift, color.a};
    strokeColors = {kTransparent, kTransparent, inner, inner,        color,
                    color,        inner,        inner, kTransparent, kTransparent};
    Renderer::SetBlendFunc(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
    Renderer::DrawTriangleStrip(DrawHelper::BuildColoredVertices(strokePoints, strokeColors, 10), 10);
}

void RopeDrawer::DrawChain(Bungee& rope, std::span<const Vector> points, int count, int segmentsPerPoint) {
    const std::shared_ptr<Texture2D> chain = Texture(kChainTexture);
    // Both link pictures are needed, so with either missing the rope is drawn as a cord at the
    // chain's 2 steps per link. Only this fallback records drawn points and hangs lights; the
    // sprite path does neither.
    if (!chain || chain->quadRects.size() < 2 || chain->quads.size() < 2) {
        DrawCord(rope, points, count, 2);
        return;
    }
    const Rectangle q0 = chain->QuadRectAt(0), q1 = chain->QuadRectAt(1);
    const std::vector<ChainSprite> sprites =
        BuildChainSpritePlan(points, count, segmentsPerPoint, q0.w, q0.h, q1.w, q1.h);
    if (sprites.empty()) return;
    const int total = static_cast<int>(sprites.size());
    const int kindZero = static_cast<int>(
        std::count_if(sprites.begin(), sprites.end(), [](const ChainSprite& s) { return s.kind == 0; }));
    // Coloured before culling, over the whole plan, so a link keeps its tint when others leave the
    // view.
    const std::vector<RGBAColor> colors =
        BuildChainSpriteColors(total, kindZero, rope.ChainColorSeed(), GetCutFadeAlpha(rope));

    // Only the links in view are drawn, each in the colours of its place in the whole chain.
    chainQuads.clear();
    chainCoords.clear();
    chainColors.clear();
    for (size_t i = 0; i < sprites.size(); ++i) {
        const Quad3D& q = sprites[i].quad;
        if (!view.ShowsEverything() &&
            !view.Shows(std::min({q.tlX, q.trX, q.blX, q.brX}), std::min({q.tlY, q.trY, q.blY, q.brY}),
                        std::max({q.tlX, q.trX, q.blX, q.brX}), std::max({q.tlY, q.trY, q.blY, q.brY})))
            continue;
        chainQuads.push_back(q);
        chainCoords.push_back(chain->QuadCoordsAt(sprites[i].kind));
        // Each sprite owns four consecutive colours, one per corner: sprite 5 has entries 20 to
        // 23.
        chainColors.insert(chainColors.end(), colors.begin() + static_cast<std::ptrdiff_t>(i * 4),
                           colors.begin() + static_cast<std::ptrdiff_t>(i * 4 + 4));
    }
    const int shown = static_cast<int>(chainQuads.size());
    // Grows but doesn't shrink, so it may hold stale vertices past the end; `shown` limits what is
    // filled and drawn.
    if (chainVertices.size() < chainQuads.size() * 4) chainVertices.resize(chainQuads.size() * 4);
    Renderer::FillTexturedColoredVertices(chainQuads, chainCoords, chainColors, chainVertices, shown);
    BuildQuadIndices(chainIndices, shown);

    Renderer::SetColor(Color::White);
    Renderer::SetBlendFunc(Renderer::SRC_ALPHA, Renderer::ONE_MINUS_SRC_ALPHA);
    Renderer::Enable(Renderer::TEXTURE_2D);
    Renderer::BindTexture(chain);
    if (shown > 0)
        Renderer::DrawTriangleList(std::span<const VertexPositionColorTexture>(chainVertices), chainIndices,
                                   shown * 6);
    // Puts back the blend mode the cord strokes also leave behind.
    Renderer::SetBlendFunc(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
}

void RopeDrawer::DrawChristmasLights(Bungee& rope, float alpha) {
    // An early return here leaves lightCount at -1, so the choice of pictures waits until the rope
    // is long enough to carry lights.
    if (!sources.christmas() || rope.drawPtsCount <= 3 || alpha <= 0) return;
    const std::shared_ptr<Texture2D> lights = Texture(kLightsTexture);
    if (!lights) return;
    const int frames = TextureFrameCount(*lights);
    if (frames <= 0 || lights->quadRects.empty()) return;
    // Counts floats, not points: a point takes two, so the margins, spacing and carry are measured
    // in floats as well.
    int i = lightsStart;
    const int end = rope.drawPtsCount - lightsEndTrim;
    if (i >= end) return;

    Renderer::SetColor(alpha < 1 ? RGBAColor{1, 1, 1, alpha}.ToWhiteAlphaColor() : Color::White);
    // The first draw that gets this far picks a random picture per light and fixes how many there
    // are. Later draws reuse both, so the lights don't flicker or multiply as the rope moves.
    const bool choosing = rope.lightCount == -1;
    // The light pictures are kept per light; a rope never has more lights than it has room for.
    const int room = static_cast<int>(rope.lightFrames.size());
    while (i < end && (choosing || lightIndex < rope.lightCount) && lightIndex < room &&
           i + 1 < static_cast<int>(rope.drawPts.size())) {
        const float x = rope.drawPts[static_cast<size_t>(i)];
        const float y = rope.drawPts[static_cast<size_t>(i) + 1];
        int& frame = rope.lightFrames[static_cast<size_t>(lightIndex)];
        if (choosing) frame = std::uniform_int_distribution<int>(0, frames - 1)(SharedRandom::Generator());
        // Wraps the stored number into the frame count, then limits it to the rectangles present,
        // as the two counts may differ.
        const int quad = std::min(frame % frames, static_cast<int>(lights->quadRects.size()) - 1);
        const Rectangle rect = lights->quadRects[static_cast<size_t>(quad)];
        // Culling skips only the drawing; the position and light number below still advance, so
        // the remaining lights keep their pictures.
        if (view.Shows(x - rect.w / 2, y - rect.h / 2, x + rect.w / 2, y + rect.h / 2))
            lights->DrawRectAtPoint(rect, x - rect.w / 2, y - rect.h / 2);
        i += LightSpacing;
        // Each light overwrites this, so the last one's value counts. With end at 40 and the next
        // light due at 46 it is 8, and the lower piece hangs its first light at float 8, four
        // points in.
        lightsCarry = i - end + 2;
        ++lightIndex;
    }
    if (choosing) rope.lightCount = lightIndex;
    Renderer::SetColor(Color::White);
}

// ---- Chain geometry

std::vector<ChainSprite> RopeDrawer::BuildChainSpritePlan(std::span<const Vector> points, int count,
                                                          int segmentsPerPoint, float w0, float h0, float w1,
                                                          float h1) {
    std::vector<ChainSprite> sprites;
    // Five points at 2 steps per link give m = 8: eight links of kind 0 on the samples and seven
    // of kind 1 between them, 15 in all.
    const int m = (count - 1) * segmentsPerPoint;
    if (count < 2 || m <= 0) return sprites;
    std::vector<Vector> c;
    // Takes m samples for m steps, one fewer than the cord does, so the sample at the very end of
    // the curve is left out.
    DrawHelper::CalcPathBezierSamples(points, count, m, m, c);
    sprites.reserve(static_cast<size_t>(2 * m - 1));
    for (int k = 0; k < m; ++k) {
        const Vector p = c[static_cast<size_t>(k)];
        // A link is turned along the line from the sample before it; the first has none and stays
        // upright.
        const float angle = k == 0 ? 0.0f : GetChainAngle(c[k - 1].X, c[k - 1].Y, p.X, p.Y);
        sprites.push_back({0, angle, p.X, p.Y, CreateCenteredRotatedQuad(p.X, p.Y, w0, h0, angle)});
    }
    // Added after the whole first kind, so these links are drawn over it. BuildChainSpriteColors
    // also relies on kind 0 coming first.
    for (int k = 0; k + 1 < m; ++k) {
        const Vector a = c[static_cast<size_t>(k)], b = c[static_cast<size_t>(k) + 1];
        const float angle = GetChainAngle(a.X, a.Y, b.X, b.Y);
        const float x = (a.X + b.X) / 2, y = (a.Y + b.Y) / 2;
        sprites.push_back({1, angle, x, y, CreateCenteredRotatedQuad(x, y, w1, h1, angle)});
    }
    return sprites;
}

std::vector<RGBAColor> RopeDrawer::BuildChainSpriteColors(int spriteCount, int kindZeroCount, int seed,
                                                          float alpha) {
    std::vector<RGBAColor> colors(static_cast<size_t>(std::max(spriteCount, 0)) * 4);
    for (int i = 0; i < spriteCount; ++i) {
        const uint32_t h = HashChainSprite(seed, i);
        // The hash's lowest bit decides between plain white and one of the three tints.
        RGBAColor tint = (h & 1u) ? RGBAColor{1, 1, 1, 1} : GetChainMaskColor(h);
        tint.a = alpha;
        for (int corner = 0; corner < 4; ++corner) colors[static_cast<size_t>(i * 4 + corner)] = tint;
        // Kind 0 links keep their fourth corner white, so a tinted one shades across its face
        // instead of being flat.
        if (i < kindZeroCount) colors[static_cast<size_t>(i * 4 + 3)] = {1, 1, 1, alpha};
    }
    return colors;
}

// Depends only on the seed and the place in the chain, so a link has the same colour in every
// frame. The arithmetic is unsigned because the products may wrap. Adding 1 to the index keeps
// seed 0 with index 0 from hashing to 0.
uint32_t RopeDrawer::HashChainSprite(int seed, int index) {
    uint32_t h =
        (static_cast<uint32_t>(seed) * 73856093u) ^ ((static_cast<uint32_t>(index) + 1u) * 19349663u);
    h ^= h >> 13;
    h *= 1540483477u;
    h ^= h >> 15;
    return h;
}

RGBAColor RopeDrawer::GetChainMaskColor(uint32_t hash) {
    // Drops the lowest bit, which has already been used to choose between white and a tint. Hash 6
    // becomes 3 and picks tint 0; hash 8 becomes 4 and picks tint 1.
    const size_t k = (hash >> 1) % 3;
    return {kChainTintR[k], kChainTintG[k], kChainTintB[k], 1};
}

float RopeDrawer::GetChainAngle(float x1, float y1, float x2, float y2) {
    // The quarter turn makes a step straight toward greater Y come out as 0, the pose of an
    // unrotated sprite: from (0, 0) to (0, 10), atan2 gives -π/2 and the sum is 0.
    return std::atan2(y1 - y2, x1 - x2) + std::numbers::pi_v<float> / 2;
}

Vector RopeDrawer::RotateAround(float cx, float cy, float x, float y, float angle) {
    const float dx = x - cx, dy = y - cy;
    const float c = std::cos(angle), s = std::sin(angle);
    // A positive angle turns +X toward +Y: a point 10 to the right of the centre, turned by π/2,
    // lands 10 further along Y.
    return {cx + dx * c - dy * s, cy + dx * s + dy * c};
}

Quad3D RopeDrawer::CreateCenteredRotatedQuad(float cx, float cy, float w, float h, float angle) {
    Vector tl{cx - w / 2, cy - h / 2}, tr{cx + w / 2, cy - h / 2};
    Vector bl{cx - w / 2, cy + h / 2}, br{cx + w / 2, cy + h / 2};
    if (angle != 0) {
        tl = RotateAround(cx, cy, tl.X, tl.Y, angle);
        tr = RotateAround(cx, cy, tr.X, tr.Y, angle);
        bl = RotateAround(cx, cy, bl.X, bl.Y, angle);
        br = RotateAround(cx, cy, br.X, br.Y, angle);
    }
    return Quad3D::MakeQuad3DEx(tl.X, tl.Y, tr.X, tr.Y, bl.X, bl.Y, br.X, br.Y);
}

void RopeDrawer::BuildQuadIndices(std::vector<uint16_t>& out, int spriteCount) {
    // Two triangles per sprite, sharing the edge between its second and third vertices; sprite 2
    // gives 8, 9, 10 and 11, 10, 9. Indices are 16-bit, so one list can address at most 16384
    // sprites.
    out.resize(static_cast<size_t>(std::max(spriteCount, 0)) * 6);
    for (int i = 0; i < spriteCount; ++i) {
        const auto base = static_cast<uint16_t>(4 * i);
        const size_t at = static_cast<size_t>(i) * 6;
        out[at] = base;
        out[at + 1] = static_cast<uint16_t>(base + 1);
        out[at + 2] = static_cast<uint16_t>(base + 2);
        out[at + 3] = static_cast<uint16_t>(base + 3);
        out[at + 4] = static_cast<uint16_t>(base + 2);
        out[at + 5] = static_cast<uint16_t>(base + 1);
    }
}

}  // namespace corvx
