// Vector outlines: path commands (move, line, cubic Bézier, close) and their flattening into closed
// polylines that the mesh and fringe builders fill.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ValueTypes.h"

namespace corvx {

struct VectorPathCommand {
    static constexpr int32_t MoveTo = 0;
    static constexpr int32_t LineTo = 1;
    static constexpr int32_t CubicTo = 2;
    static constexpr int32_t Close = 3;

    // A move and a line use the first point; a cubic has two control points and then its end point.
    int32_t kind = MoveTo;
    float x1 = 0, y1 = 0;
    float x2 = 0, y2 = 0;
    float x3 = 0, y3 = 0;

    VectorPathCommand() = default;
    VectorPathCommand(int32_t kind, float x1, float y1, float x2, float y2, float x3, float y3)
        : kind(kind), x1(x1), y1(y1), x2(x2), y2(y2), x3(x3), y3(y3) {}

    bool operator==(const VectorPathCommand&) const = default;
};

// Implicitly closed: the last point joins the first.
using Polyline = std::vector<Vector>;

class VectorPath {
public:
    // Points closer than this, in path units, count as the same point.
    static constexpr float PointTolerance = 0.0001f;
    // Deepest halving of one cubic: at most 2^24 segments, however tight the tolerance.
    static constexpr int MaxSubdivisionDepth = 24;

    // Polylines of at least 3 points; a closing point that repeats the first is dropped. `tolerance` is
    // the largest distance, in path units, by which a flattened curve may leave the true curve.
    static std::vector<Polyline> Flatten(const std::vector<VectorPathCommand>& commands, float tolerance);

    // Appends the cubic p0..p3 (p0 already in the polyline) as line segments.
    static void Subdivide(Polyline& polyline, int depth, Vector p0, Vector p1, Vector p2, Vector p3,
                          float tolerance);
    static bool IsFlatEnough(Vector p0, Vector p1, Vector p2, Vector p3, float tolerance);

    // No further apart than PointTolerance.
    static bool SamePoint(Vector a, Vector b);
};

}  // namespace corvx
