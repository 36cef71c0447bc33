// The drawing helpers and their reusable caches.
#include "graphics/DrawHelper.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <stdexcept>

#include "core/MathHelper.h"
#include "graphics/QuadVertexCache.h"
#include "graphics/Renderer.h"
#include "graphics/Texture2D.h"

namespace corvx {

namespace {

// Computes curve, ring and quad geometry on the CPU and passes it to Renderer as strips or indexed
// triangles. Arc drawing goes from CalcCurve rings through one zigzag strip to
// BuildColoredVertices, and the circle intersection only works out angles before joining that
// path. Tiling tries one batch first and can drop to separate draws. The calls share static
// scratch buffers that may be longer than the current data, so each step passes an explicit count
// or a trimmed span. Bezier evaluation keeps its own static buffers, so none of this can run on
// two threads at once.
constexpr float Pi = 3.1415927f;
constexpr float TwoPi = 6.2831855f;
constexpr RGBAColor Transparent{0, 0, 0, 0};

// Growing swaps in a fresh vector, so old contents are not carried over and earlier spans or data
// pointers into the cache dangle. The returned reference is the cache itself, and its size may
// exceed length; callers must not take size() as the amount of valid data.
template <typename T>
std::vector<T>& GrowCache(std::vector<T>& cache, std::size_t length) {
    if (cache.size() < length) cache = std::vector<T>(length);
    return cache;
}

// Points that fit into an x, y pair array.
int PointsThatFit(int wanted, std::span<float> out) {
    // Integer division drops an odd trailing float: 7 floats hold 3 points.
    return std::min(wanted, static_cast<int>(out.size() / 2));
}

}  // namespace

// ---- Caches

std::vector<VertexPositionColor>& DrawHelper::GetVertexCache(std::vector<VertexPositionColor>& cache,
                                                             std::size_t length) {
    return GrowCache(cache, length);
}

std::vector<VertexPositionNormalTexture>& DrawHelper::GetVertexCache(
    std::vector<VertexPositionNormalTexture>& cache, std::size_t length) {
    return GrowCache(cache, length);
}

std::vector<float>& DrawHelper::GetFloatCache(std::vector<float>& cache, std::size_t length) {
    return GrowCache(cache, length);
}

std::vector<RGBAColor>& DrawHelper::GetColorCache(std::vector<RGBAColor>& cache, std::size_t length) {
    return GrowCache(cache, length);
}

std::vector<uint16_t>& DrawHelper::GetShortCache(std::vector<uint16_t>& cache, std::size_t length) {
    return GrowCache(cache, length);
}

// ---- Curves and rings

Vector DrawHelper::Calc2PointBezier(Vector a, Vector b, float t) {
    return {a.X * (1 - t) + b.X * t, a.Y * (1 - t) + b.Y * t};
}

// Repeatedly blends neighbouring points until one is left. With x values 0, 10, 30 and t = 0.5 the
// passes give 5, 20 and then 12.5.
Vector DrawHelper::CalcPathBezier(std::span<const Vector> points, int count, float t) {
    // A count beyond the span is cut to it; a negative one falls into the (0, 0) case below.
    count = std::min(count, static_cast<int>(points.size()));
    if (count < 2) return {0, 0};
    if (count == 2) return Calc2PointBezier(points[0], points[1], t);
    // De Casteljau's reduction in one scratch buffer that is reused between calls (drawing runs on
    // the main thread only), instead of a new array for every degree.
    static std::vector<Vector> scratch;
    scratch.assign(points.begin(), points.begin() + count);
    // Reducing in place works because i ascends: scratch[i + 1] still holds the value of the
    // previous pass when scratch[i] is overwritten.
    for (int n = count - 1; n >= 1; --n)
        for (int i = 0; i < n; ++i) scratch[i] = Calc2PointBezier(scratch[i], scratch[i + 1], t);
    return scratch[0];
}

// Short curves are delegated to CalcPathBezier point by point. Longer ones are prepared once, by
// weighting the points with binomials, and then each sample costs one pass over the weighted
// points. out is resized to exactly samples entries, and to none for a negative count.
void DrawHelper::CalcPathBezierSamples(std::span<const Vector> points, int count, int steps, int samples,
                                       std::vector<Vector>& out) {
    count = std::min(count, static_cast<int>(points.size()));
    out.resize(static_cast<size_t>(std::max(samples, 0)));
    const auto tAt = [steps](int k) { return static_cast<float>(k) / static_cast<float>(steps); };
    if (count <= BezierReductionPointsMax || steps <= 0) {
        for (int k = 0; k < samples; ++k) out[static_cast<size_t>(k)] = CalcPathBezier(points, count, tAt(k));
        return;
    }
    // B(t) = (1 - t)^n sum C(n, i) s^i P_i with s = t / (1 - t) for t up to one half; past it the same
    // from the other end. Every term is positive, so nothing cancels and nothing overflows: the sum stays
    // below 2^n times the largest coordinate.
    const int n = count - 1;
    static std::vector<double> weightedX, weightedY;  // C(n, i) P_i; drawing runs on the main thread only
    weightedX.resize(static_cast<size_t>(count));
    weightedY.resize(static_cast<size_t>(count));
    // The binomials of the first half, mirrored: both ends weigh exactly 1, so the curve starts and ends
    // exactly on its end points.
    static std::vector<double> binomials;
    binomials.resize(static_cast<size_t>(count));
    double binomial = 1;
    // Each binomial follows from the one before, C(n, i + 1) = C(n, i) (n - i) / (i + 1). For n =
    // 4 the loop stores 1 at both ends, 4 next to them and 6 in the middle, where both indices
    // meet.
    for (int i = 0; 2 * i <= n; ++i) {
        binomials[static_cast<size_t>(i)] = binomials[static_cast<size_t>(n - i)] = binomial;
        binomial = binomial * (n - i) / (i + 1);
    }
    for (int i = 0; i <= n; ++i) {
        weightedX[static_cast<size_t>(i)] =
            binomials[static_cast<size_t>(i)] * points[static_cast<size_t>(i)].X;
        weightedY[static_cast<size_t>(i)] =
            binomials[static_cast<size_t>(i)] * points[static_cast<size_t>(i)].Y;
    }
    // Four samples at a time, all from the same end, so that their sums run side by side.
    constexpr int kLanes = 4;
    // k advances by the lanes actually filled, which is at least one because sample k always
    // matches its own fromTail. With steps = 10 and samples = 11 the groups are 0 to 3, 4 to 5, 6
    // to 9 and 10; the second stops early since t = 0.6 belongs to the other end.
    for (int k = 0; k < samples;) {
        const bool fromTail = tAt(k) > 0.5f;
        int lanes = 0;
        double s[kLanes], far[kLanes];
        while (lanes < kLanes && k + lanes < samples && (tAt(k + lanes) > 0.5f) == fromTail) {
            const double t = tAt(k + lanes);
            // Distance in t from the nearer end, at most 0.5 for t within 0 to 1. That keeps the
            // divisor below at 0.5 or more and s at 1 or less; measuring from the start alone
            // would divide by zero at t = 1.
            const double near = fromTail ? 1 - t : t;
            s[lanes] = near / (1 - near);
            far[lanes] = 1 - near;
            ++lanes;
        }
        // The inner loop below runs over a fixed number of lanes, so unfilled ones need defined
        // values; their results are not written out.
        for (int l = lanes; l < kLanes; ++l) s[l] = far[l] = 0;
        double x[kLanes] = {}, y[kLanes] = {};
        for (int j = 0; j <= n; ++j) {
            // Horner's rule starts with the highest power of s. From the start that is the last
            // point, from the tail the first one, so the walk ends on the nearer end point, which
            // is added without a factor. At t = 1, s is 0 and only the last point remains.
            const size_t i = static_cast<size_t>(fromTail ? j : n - j);
            const double px = weightedX[i], py = weightedY[i];
            for (int l = 0; l < kLanes; ++l) {
                x[l] = x[l] * s[l] + px;
                y[l] = y[l] * s[l] + py;
            }
        }
        for (int l = 0; l < lanes; ++l) {
            // Restores the factor (1 - near)^n that was taken out of the sum to leave plain powers
            // of s.
            const double scale = std::pow(far[l], n);
            out[static_cast<size_t>(k + l)] = {static_cast<float>(x[l] * scale),
                                               static_cast<float>(y[l] * scale)};
        }
        k += lanes;
    }
}

// Starts at (cx + radius, cy) and steps by the full circle divided by segments. A short buffer
// therefore receives the leading part of the circle, not a coarser whole one.
void DrawHelper::CalcCircle(float cx, float cy, float radius, int segments, std::span<float> out) {
    if (segments <= 0) return;
    const float step = TwoPi / static_cast<float>(segments);
    const int points = PointsThatFit(segments, out);
    float angle = 0;
    for (int i = 0; i < points; ++i) {
        out[2 * i] = cx + std::cos(angle) * radius;
        out[2 * i + 1] = cy + std::sin(angle) * radius;
        angle += step;
    }
}

void DrawHelper::CalcCurve(float cx, float cy, float radius, float startAngle, float endAngle, int n,
                           std::span<float> out) {
    if (n <= 0) return;
    // Turning the offset by a fixed step is cheaper than a sine and cosine per point.
    const float step = n > 1 ? (endAngle - startAngle) / static_cast<float>(n - 1) : 0.0f;
    const float t = std::tan(step);
    const float c = std::cos(step);
    float px = radius * std::cos(startAngle);
    float py = radius * std::sin(startAngle);
    const int points = PointsThatFit(n, out);
    for (int i = 0; i < points; ++i) {
        out[2 * i] = cx + px;
        out[2 * i + 1] = cy + py;
        // The usual rotation with cos factored out: (px - py tan) cos equals px cos - py sin. Both
        // new values must come from the old pair, hence the temporaries. Rounding accumulates from
        // point to point, as each is turned from the previous one.
        const float turnedX = (px - py * t) * c;
        const float turnedY = (py + px * t) * c;
        px = turnedX;
        py = turnedY;
    }
}

// ---- Soft-edged bands and lines

void DrawHelper::DrawAntialiasedCurve2(int n, float cx, float cy, float radius, float startAngle,
                                       float endAngle, float width, float fade, RGBAColor color) {
    // The strip walks two arc segments per pass and reads ring points up to i + 1.
    if (n < 3 || n % 2 == 0)
        throw std::invalid_argument("DrawAntialiasedCurve2 needs an odd point count of at least 3, not " +
                                    std::to_string(n));
    // Two floats per point. The four rings need separate caches because all of them are read
    // together while the strip is built.
    const std::size_t ringLength = 2 * static_cast<std::size_t>(n);
    std::vector<float>& outerFade = GetFloatCache(scratch.curveOuterFade, ringLength);
    std::vector<float>& outer = GetFloatCache(scratch.curveOuter, ringLength);
    std::vector<float>& inner = GetFloatCache(scratch.curveInner, ringLength);
    std::vector<float>& innerFade = GetFloatCache(scratch.curveInnerFade, ringLength);
    CalcCurve(cx, cy, radius + fade, startAngle, endAngle, n, outerFade);
    CalcCurve(cx, cy, radius, startAngle, endAngle, n, outer);
    CalcCurve(cx, cy, radius - width, startAngle, endAngle, n, inner);
    CalcCurve(cx, cy, radius - width - fade, startAngle, endAngle, n, innerFade);

    // One vertex at each end plus twelve per pass over (n - 1) / 2 passes: n = 3 gives 14 and n =
    // 5 gives 26. A change to the puts in the loop must change this formula too, as it sizes both
    // arrays that put writes.
    const int vertexCount = 6 * (n - 1) + 2;
    std::vector<float>& strip = GetFloatCache(scratch.curveStrip, 2 * static_cast<std::size_t>(vertexCount));
    std::vector<RGBAColor>& colors = GetColorCache(scratch.curveColors, vertexCount);
    int k = 0;
    auto put = [&](const std::vector<float>& ring, int i, RGBAColor c) {
        strip[2 * k] = ring[2 * i];
        strip[2 * k + 1] = ring[2 * i + 1];
        colors[k] = c;
        ++k;
    };
    put(outerFade, 0, Transparent);
    // Each pass crosses the band inwards over the segment i - 1 to i and comes back outwards over
    // i to i + 1, which keeps everything in one strip. The inner fade ring is read only at even
    // points, so its edge is a chord over two segments.
    for (int i = 1; i <= n - 2; i += 2) {
        put(outerFade, i, Transparent);
        put(outer, i - 1, color);
        put(outer, i, color);
        put(inner, i - 1, color);
        put(inner, i, color);
        put(innerFade, i - 1, Transparent);
        put(innerFade, i + 1, Transparent);
        put(inner, i, color);
        put(inner, i + 1, color);
        put(outer, i, color);
        put(outer, i + 1, color);
        put(outerFade, i, Transparent);
    }
    put(outerFade, n - 1, Transparent);

    // The count is needed because strip and colors may still be longer from an earlier, finer arc.
    Renderer::DrawTriangleStrip(BuildColoredVertices(strip, colors, vertexCount), vertexCount);
}

// Finds the half angle that the shared chord spans at the second centre and draws that arc about
// the direction to the first centre. For radii 5 and 5 at distance 6, a = 3 and cosHalf = 3 / 5,
// so the arc reaches about 0.93 radians to each side.
void DrawHelper::DrawCircleIntersection(int n, float x1, float y1, float r1, float x2, float y2, float r2,
                                        float width, RGBAColor color) {
    const Vector between{x1 - x2, y1 - y2};
    const float d = MathHelper::VectLength(between);
    // Touching circles count as apart, and a second circle touching the first from inside counts
    // as held by it.
    if (r1 + r2 <= d || d + r2 <= r1) return;
    // Coincident centres have no direction between them.
    if (!(d > 0)) return;
    // Distance from the first centre to the chord through both crossing points, measured along the
    // line of centres; d - a is the rest, up to the second centre.
    const float a = (r1 * r1 - r2 * r2 + d * d) / (2 * d);
    const float cosHalf = (d - a) / r2;
    // Outside -1..1 when the first circle lies inside the second: no rim of the second is inside it.
    if (!(cosHalf >= -1 && cosHalf <= 1)) return;
    const float half = std::acos(cosHalf);
    float base = MathHelper::VectAngle(between);
    if (x2 > x1) base += Pi;
    DrawAntialiasedCurve2(n, x2, y2, r2, base - half, base + half, width, 1, color);
}

// Offsets both end points along the unit normal, in pairs that a triangle strip can join. With
// halfWidth 3 the pairs lie at +3, +2, -2 and -3, the outer two transparent. The span views
// scratch.lineVertices, so the next call overwrites it.
std::span<const VertexPositionColor> DrawHelper::BuildAntialiasedLineVertices(float x1, float y1, float x2,
                                                                              float y2, float halfWidth,
                                                                              RGBAColor color) {
    const Vector nrm = MathHelper::VectNormalize(MathHelper::VectPerp({x2 - x1, y2 - y1}));
    const Vector w = MathHelper::VectMult(nrm, halfWidth);
    const Vector p1{x1, y1};
    const Vector p2{x2, y2};
    const Color core = color.ToColor();
    const Color edge = Transparent.ToColor();
    auto at = [](Vector p, Color c) { return VertexPositionColor{{p.X, p.Y, 0}, c}; };
    using M = MathHelper;
    std::vector<VertexPositionColor>& v = GetVertexCache(scratch.lineVertices, 8);
    v[0] = at(M::VectAdd(p1, w), edge);
    v[1] = at(M::VectAdd(p2, w), edge);
    v[2] = at(M::VectSub(M::VectAdd(p1, w), nrm), core);
    v[3] = at(M::VectSub(M::VectAdd(p2, w), nrm), core);
    v[4] = at(M::VectAdd(M::VectSub(p1, w), nrm), core);
    v[5] = at(M::VectAdd(M::VectSub(p2, w), nrm), core);
    v[6] = at(M::VectSub(p1, w), edge);
    v[7] = at(M::VectSub(p2, w), edge);
    return std::span<const VertexPositionColor>(v).first(8);
}

std::span<const VertexPositionColor> DrawHelper::BuildColoredVertices(std::span<const float> positions,
                                                                      std::span<const RGBAColor> colors,
                                                                      int count) {
    // The shorter input decides, and a negative count becomes 0, so the loop cannot read past
    // either span.
    count = std::clamp(count, 0, static_cast<int>(std::min(positions.size() / 2, colors.size())));
    std::vector<VertexPositionColor>& v = GetVertexCache(scratch.coloredVertices, count);
    for (int i = 0; i < count; ++i) v[i] = {{positions[2 * i], positions[2 * i + 1], 0}, colors[i].ToColor()};
    return std::span<const VertexPositionColor>(v).first(count);
}

std::span<const VertexPositionColor> DrawHelper::BuildClosedLineVertices(std::span<const float> points,
                                                                         int count, Color color) {
    count = std::clamp(count, 0, static_cast<int>(points.size() / 2));
    // Without points there is no first vertex to close the line with, so v[0] below would have
    // nothing valid to copy.
    if (count == 0) return {};
    std::vector<VertexPositionColor>& v = GetVertexCache(scratch.outlineVertices, count + 1);
    for (int i = 0; i < count; ++i) v[i] = {{points[2 * i], points[2 * i + 1], 0}, color};
    v[count] = v[0];
    return std::span<const VertexPositionColor>(v).first(count + 1);
}

// ---- Rectangles and outlines

void DrawHelper::DrawPolygon(std::span<const float> points, int count, RGBAColor color) {
    std::span<const VertexPositionColor> outline = BuildClosedLineVertices(points, count, color.ToColor());
    // The size of the outline is used, not count, because it includes the closing vertex; it is 0
    // when there were no points.
    Renderer::DrawLineStrip(outline, static_cast<int>(outline.size()));
}

void DrawHelper::DrawRect(float x, float y, float w, float h, RGBAColor color) {
    // Corners run around the perimeter, as the line strip joins them in this order.
    const std::array<float, 8> corners{x, y, x + w, y, x + w, y + h, x, y + h};
    DrawPolygon(corners, 4, color);
}

void DrawHelper::DrawSolidRectWOBorder(float x, float y, float w, float h, RGBAColor color) {
    const Color c = color.ToColor();
    // Strip order is a zigzag, top pair and then bottom pair, so the two triangles share a
    // diagonal. Perimeter order as in DrawRect would leave part of the rectangle uncovered.
    scratch.solidRect[0] = {{x, y, 0}, c};
    scratch.solidRect[1] = {{x + w, y, 0}, c};
    scratch.solidRect[2] = {{x, y + h, 0}, c};
    scratch.solidRect[3] = {{x + w, y + h, 0}, c};
    Renderer::DrawTriangleStrip(std::span<const VertexPositionColor>(scratch.solidRect), 4);
}

// ---- Textured quads

void DrawHelper::DrawImageTiledInternal(const std::shared_ptr<Texture2D>& texture, int quad,
                                        bool allowFallback, float x, float y, float w, float h) {
    if (!texture) return;
    const Rectangle source = texture->QuadRectAt(quad);
    // Written as negated comparisons so that NaN sizes are rejected along with zero and negative
    // ones.
    if (!(source.w > 0) || !(source.h > 0) || !(w > 0) || !(h > 0)) return;
    // The tolerance also keeps a size that is off by rounding from being tiled: a width 0.0005
    // above the quad's would otherwise round up to a second, sliver-thin column.
    if (std::abs(w - source.w) < 0.001f && std::abs(h - source.h) < 0.001f) {
        if (quad == -1)
            texture->DrawAtPoint(x, y);
        else
            texture->DrawQuadAtPoint(quad, x, y);
        return;
    }
    // When allowFallback is false, a rectangle that needs too many tiles is not drawn at all.
    if (!TryDrawImageTiledBatch(texture, source, x, y, w, h) && allowFallback)
        DrawImageTiledFallback(texture, source, x, y, w, h);
}

bool DrawHelper::TryDrawImageTiledBatch(const std::shared_ptr<Texture2D>& texture, const Rectangle& source,
                                        float x, float y, float w, float h) {
    const float qw = source.w;
    const float qh = source.h;
    // Partial tiles count as whole ones: width 250 with tiles of 100 gives 3 columns, the last of
    // them 50 wide.
    const float colsF = std::ceil(w / qw);
    const float rowsF = std::ceil(h / qh);
    // Nothing to cover counts as done; returning false would send the caller into the fallback.
    if (!(colsF >= 1) || !(rowsF >= 1)) return true;
    // Decided in floats, before any count could overflow an integer.
    if (colsF * rowsF > static_cast<float>(MaxTiledBatchTiles)) return false;
    const int cols = static_cast<int>(colsF);
    const int rows = static_cast<int>(rowsF);
    const int tiles = cols * rows;

    std::vector<VertexPositionNormalTexture>& vertices = GetVertexCache(scratch.tiledVertices, 4 * tiles);
    std::vector<uint16_t>& indices = GetShortCache(scratch.tiledIndices, 6 * tiles);
    const float invW = texture->invWidth;
    const float invH = texture->invHeight;
    constexpr Vector3 normal{0, 0, 1};
    int k = 0;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col, ++k) {
            const float left = x + static_cast<float>(col) * qw;
            const float top = y + static_cast<float>(row) * qh;
            // The cropped size feeds both the corner positions and the texture coordinates, so an
            // edge tile shows part of the quad at unchanged scale instead of squeezing all of it
            // in.
            const float tw = std::min(qw, w - static_cast<float>(col) * qw);
            const float th = std::min(qh, h - static_cast<float>(row) * qh);
            const float sL = source.x * invW;
            const float sR = (source.x + tw) * invW;
            const float tT = source.y * invH;
            const float tB = (source.y + th) * invH;
            vertices[4 * k] = {{left, top, 0}, normal, {sL, tT}};
            vertices[4 * k + 1] = {{left + tw, top, 0}, normal, {sR, tT}};
            vertices[4 * k + 2] = {{left, top + th, 0}, normal, {sL, tB}};
            vertices[4 * k + 3] = {{left + tw, top + th, 0}, normal, {sR, tB}};
            const auto first = static_cast<uint16_t>(4 * k);
            // Two triangles, 0 1 2 and 2 1 3, which share the diagonal and wind the same way.
            const uint16_t quadIndices[6] = {first,
                                             static_cast<uint16_t>(first + 1),
                                             static_cast<uint16_t>(first + 2),
                                             static_cast<uint16_t>(first + 2),
                                             static_cast<uint16_t>(first + 1),
                                             static_cast<uint16_t>(first + 3)};
            std::copy(std::begin(quadIndices), std::end(quadIndices), indices.begin() + 6 * k);
        }
    }
    Renderer::Enable(Renderer::TEXTURE_2D);
    Renderer::BindTexture(texture);
    // Both spans are trimmed to this call's tiles, since the caches may hold more from a larger
    // earlier batch.
    Renderer::DrawTriangleList(std::span<const VertexPositionNormalTexture>(vertices).first(4 * tiles),
                               std::span<const uint16_t>(indices).first(6 * tiles), 6 * tiles);
    return true;
}

void DrawHelper::DrawImageTiledFallback(const std::shared_ptr<Texture2D>& texture, const Rectangle& source,
                                        float x, float y, float w, float h) {
    const float qw = source.w;
    const float qh = source.h;
    if (!texture || !(qw > 0) || !(qh > 0)) return;
    // Steps by whole tiles and crops the last row and column with the remaining size, so it has no
    // tile limit but issues one draw for each tile.
    for (float dy = 0; dy < h; dy += qh)
        for (float dx = 0; dx < w; dx += qw)
            texture->DrawRectAtPoint({source.x, source.y, std::min(qw, w - dx), std::min(qh, h - dy)}, x + dx,
                                     y + dy);
}

// Builds a triangle fan from the centre to points on the quad's border: the start, each corner
// already passed, and the end of the sweep. A square at progress 0.5 has stops at 0, 45, 135 and
// 180 degrees, hence 5 vertices and 3 triangles.
void DrawHelper::DrawRadialClippedQuad(const std::shared_ptr<Texture2D>& texture, int quad, float x, float y,
                                       float progress) {
    if (!texture || !(progress > 0)) return;
    const Rectangle rect = texture->QuadRectAt(quad);
    const Quad2D coords = texture->QuadCoordsAt(quad);
    const float qw = rect.w;
    const float qh = rect.h;
    if (!(qw > 0) || !(qh > 0)) return;
    const float sL = coords.tlX, tT = coords.tlY, sR = coords.brX, tB = coords.brY;

    Renderer::Enable(Renderer::TEXTURE_2D);
    Renderer::BindTexture(texture);
    if (progress >= 1) {
        Renderer::DrawTriangleStrip(QuadVertexCache::GetTexturedQuad(x, y, qw, qh, sL, tT, sR, tB), 4);
        return;
    }

    const float hw = qw / 2;
    const float hh = qh / 2;
    const float cx = x + hw;
    const float cy = y + hh;
    const float sweep = progress * TwoPi;
    // Angle between straight up and the nearest corner, 45 degrees for a square. The other corners
    // follow by symmetry and stay in ascending order, which the fan relies on.
    const float c = std::atan2(hw, hh);
    const float corners[4] = {c, Pi - c, Pi + c, TwoPi - c};
    std::array<float, 6> stops{};
    int k = 0;
    stops[k++] = 0;
    // Corners need their own stops, or the fan would cut straight across them. One within 0.001 of
    // the sweep's end is left out, as it would only add a sliver triangle.
    for (float corner : corners)
        if (corner < sweep - 0.001f) stops[k++] = corner;
    stops[k++] = sweep;

    std::vector<VertexPositionNormalTexture>& vertices = GetVertexCache(scratch.radialVertices, k + 1);
    std::vector<uint16_t>& indices = GetShortCache(scratch.radialIndices, 3 * (k - 1));
    constexpr Vector3 normal{0, 0, 1};
    vertices[0] = {{cx, cy, 0}, normal, {(sL + sR) / 2, (tT + tB) / 2}};
    for (int i = 0; i < k; ++i) {
        // Angles run from straight up towards smaller x first.
        const float dx = -std::sin(stops[i]);
        const float dy = -std::cos(stops[i]);
        // How far the ray can go before it meets a vertical side; the next line does the same for
        // horizontal sides, and the smaller distance is the border. A ray parallel to a side gets
        // FLT_MAX so that the other axis decides, without a division by zero.
        const float sx = dx == 0 ? FLT_MAX : hw / std::abs(dx);
        const float sy = dy == 0 ? FLT_MAX : hh / std::abs(dy);
        const float s = std::min(sx, sy);
        // The offset from the centre, shifted by half the size, becomes a fraction of the quad
        // that picks the texture coordinate. In a 100 by 100 quad the 45 degree stop is at (-50,
        // -50), which maps to sL and tT.
        vertices[i + 1] = {{cx + s * dx, cy + s * dy, 0},
                           normal,
                           {sL + (s * dx + hw) / qw * (sR - sL), tT + (s * dy + hh) / qh * (tB - tT)}};
    }
    // Neighbouring border points form a triangle with the centre, so k stops make k - 1 triangles.
    // Border point i sits at vertex i + 1, because vertex 0 is the centre.
    for (int j = 1; j < k; ++j) {
        indices[3 * (j - 1)] = 0;
        indices[3 * (j - 1) + 1] = static_cast<uint16_t>(j);
        indices[3 * (j - 1) + 2] = static_cast<uint16_t>(j + 1);
    }
    Renderer::DrawTriangleList(std::span<const VertexPositionNormalTexture>(vertices).first(k + 1),
                               std::span<const uint16_t>(indices).first(3 * (k - 1)), 3 * (k - 1));
}

}  // namespace corvx
