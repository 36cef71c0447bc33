// Immediate drawing helpers: Bezier evaluation, circle and arc points, soft-edged arc bands and lines,
// rectangles and outlines, a quad tiled over a rectangle and a quad revealed as a pie sector. All
// vertex, index, float and colour arrays are static caches that only grow, so drawing allocates
// nothing after warm-up; an array handed out stays valid until the next call that uses it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/ValueTypes.h"

namespace corvx {

class Texture2D;

// Angles in radians; coordinates in the current model-view space; every vertex at depth 0.
class DrawHelper {
public:
    // Most tiles one indexed batch holds: 4 vertices each keep every 16-bit index at or below 32,763.
    static constexpr int MaxTiledBatchTiles = 8191;

    // ---- Curves and rings
    // a (1 - t) + b t per component.
    static Vector Calc2PointBezier(Vector a, Vector b, float t);
    // The point at t of the Bezier curve over the first `count` points (de Casteljau); (0, 0) for fewer
    // than 2 points. The caller's points are left alone.
    static Vector CalcPathBezier(std::span<const Vector> points, int count, float t);
    // Up to this many control points CalcPathBezierSamples takes each point from CalcPathBezier.
    static constexpr int BezierReductionPointsMax = 32;
    // out[k] = the point at t = k / steps (in single precision) of the Bezier curve over the first `count`
    // points, for k from 0 to samples - 1. Up to BezierReductionPointsMax points each is CalcPathBezier's;
    // over that the Bernstein sum in double precision (Horner's rule in t / (1 - t), from the nearer end),
    // linear in the points where the reduction is quadratic, and within a float's rounding of the exact
    // curve: a rope of 256 parts sampled 1021 times took the reduction 33 million steps a frame.
    static void CalcPathBezierSamples(std::span<const Vector> points, int count, int steps, int samples,
                                      std::vector<Vector>& out);
    // `segments` points of the circle into `out` as x, y pairs; the first point is not repeated.
    static void CalcCircle(float cx, float cy, float radius, int segments, std::span<float> out);
    // `n` points of the arc from startAngle to endAngle into `out` as x, y pairs.
    static void CalcCurve(float cx, float cy, float radius, float startAngle, float endAngle, int n,
                          std::span<float> out);

    // ---- Soft-edged bands and lines
    // An arc band fully coloured between radius - width and radius, fading out over `fade` on both
    // sides. `n` is the point count of each ring: odd and at least 3, else std::invalid_argument.
    static void DrawAntialiasedCurve2(int n, float cx, float cy, float radius, float startAngle,
                                      float endAngle, float width, float fade, RGBAColor color);
    // The arc of the second circle's rim that lies inside the first circle; nothing when the circles
    // are apart, one holds the other, or the centres coincide.
    static void DrawCircleIntersection(int n, float x1, float y1, float r1, float x2, float y2, float r2,
                                       float width, RGBAColor color);
    // Eight strip vertices of a line whose coloured core reaches halfWidth - 1 to each side and whose
    // edges fade out over the last unit.
    static std::span<const VertexPositionColor> BuildAntialiasedLineVertices(float x1, float y1, float x2,
                                                                             float y2, float halfWidth,
                                                                             RGBAColor color);
    // Vertex i at (positions[2i], positions[2i + 1]) in colors[i].
    static std::span<const VertexPositionColor> BuildColoredVertices(std::span<const float> positions,
                                                                     std::span<const RGBAColor> colors,
                                                                     int count);
    // The points in the colour followed by a copy of the first: count + 1 vertices.
    static std::span<const VertexPositionColor> BuildClosedLineVertices(std::span<const float> points,
                                                                        int count, Color color);

    // ---- Rectangles and outlines
    static void DrawPolygon(std::span<const float> points, int count, RGBAColor color);
    static void DrawRect(float x, float y, float w, float h, RGBAColor color);
    static void DrawSolidRectWOBorder(float x, float y, float w, float h, RGBAColor color);

    // ---- Textured quads
    // Covers (x, y, w, h) with copies of the quad (-1: the whole texture), the last column and row
    // cropped. A rectangle of the quad's own size draws the quad once.
    static void DrawImageTiledInternal(const std::shared_ptr<Texture2D>& texture, int quad,
                                       bool allowFallback, float x, float y, float w, float h);
    // The tiling as one indexed batch; false (nothing drawn) when it needs more than MaxTiledBatchTiles.
    static bool TryDrawImageTiledBatch(const std::shared_ptr<Texture2D>& texture, const Rectangle& source,
                                       float x, float y, float w, float h);
    // The tiling with one quad draw per tile.
    static void DrawImageTiledFallback(const std::shared_ptr<Texture2D>& texture, const Rectangle& source,
                                       float x, float y, float w, float h);
    // The quad with its top-left at (x, y), revealed from the top centre anticlockwise (on a y-down
    // screen) as a pie sector of progress x 360 degrees.
    static void DrawRadialClippedQuad(const std::shared_ptr<Texture2D>& texture, int quad, float x, float y,
                                      float progress);

    // ---- Caches: an array shorter than `length` is replaced by one of exactly that length; arrays
    // never shrink, so entries past `length` hold data of earlier calls.
    static std::vector<VertexPositionColor>& GetVertexCache(std::vector<VertexPositionColor>& cache,
                                                            std::size_t length);
    static std::vector<VertexPositionNormalTexture>& GetVertexCache(
        std::vector<VertexPositionNormalTexture>& cache, std::size_t length);
    static std::vector<float>& GetFloatCache(std::vector<float>& cache, std::size_t length);
    static std::vector<RGBAColor>& GetColorCache(std::vector<RGBAColor>& cache, std::size_t length);
    static std::vector<uint16_t>& GetShortCache(std::vector<uint16_t>& cache, std::size_t length);

    // The buffers the drawing calls write their vertices into, so that drawing allocates nothing once
    // they have grown; what one holds never outlives the call that wrote it, so none needs a reset.
    struct Scratch {
        std::vector<VertexPositionColor> coloredVertices;
        std::vector<VertexPositionColor> outlineVertices;
        std::vector<VertexPositionColor> lineVertices;
        std::vector<VertexPositionNormalTexture> tiledVertices;
        std::vector<uint16_t> tiledIndices;
        std::vector<VertexPositionNormalTexture> radialVertices;
        std::vector<uint16_t> radialIndices;
        std::vector<float> curveStrip;
        std::vector<float> curveOuterFade;
        std::vector<float> curveOuter;
        std::vector<float> curveInner;
        std::vector<float> curveInnerFade;
        std::vector<RGBAColor> curveColors;
        std::array<VertexPositionColor, 4> solidRect;
    };
    static inline Scratch scratch;
};

}  // namespace corvx
