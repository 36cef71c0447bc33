// Flattening of vector path commands into closed polylines, cubics by recursive halving.
#include "graphics/VectorPath.h"

#include <algorithm>

namespace corvx {

namespace {

// Turns path commands into point lists that close on themselves. Flatten moves a pen through the
// commands: a move opens a polyline, while lines and cubics extend the latest one through
// AddPoint, which skips repeated points. Subdivide halves a cubic until IsFlatEnough accepts the
// piece or the depth limit is reached. A last pass trims closing points and discards outlines too
// small to enclose an area.
Vector Mid(Vector a, Vector b) {
    return {(a.X + b.X) * 0.5f, (a.Y + b.Y) * 0.5f};
}

void AddPoint(Polyline& polyline, Vector p) {
    if (!polyline.empty() && VectorPath::SamePoint(polyline.back(), p)) return;
    polyline.push_back(p);
}

}  // namespace

bool VectorPath::SamePoint(Vector a, Vector b) {
    const float dx = a.X - b.X;
    const float dy = a.Y - b.Y;
    return dx * dx + dy * dy <= PointTolerance * PointTolerance;
}

std::vector<Polyline> VectorPath::Flatten(const std::vector<VectorPathCommand>& commands, float tolerance) {
    std::vector<Polyline> result;
    // Index into `result`, not a pointer: the result grows while a polyline is being filled.
    int current = -1;
    Vector pen{0, 0};

    for (const VectorPathCommand& command : commands) {
        switch (command.kind) {
            case VectorPathCommand::MoveTo:
                result.emplace_back();
                current = static_cast<int>(result.size()) - 1;
                pen = {command.x1, command.y1};
                result[current].push_back(pen);
                break;
            case VectorPathCommand::LineTo:
                // Without an earlier move there is no polyline to extend, so the command is
                // ignored and the pen stays where it is.
                if (current < 0) break;
                pen = {command.x1, command.y1};
                AddPoint(result[current], pen);
                break;
            case VectorPathCommand::CubicTo:
                if (current < 0) break;
                Subdivide(result[current], 0, pen, {command.x1, command.y1}, {command.x2, command.y2},
                          {command.x3, command.y3}, tolerance);
                pen = {command.x3, command.y3};
                break;
            default:
                break;
        }
    }

    // Runs before the size filter, so that a triangle whose third point repeats its first shrinks
    // to two points and is discarded. The size check keeps one point, so front and back stay
    // valid.
    for (Polyline& polyline : result)
        while (polyline.size() > 1 && SamePoint(polyline.back(), polyline.front())) polyline.pop_back();
    std::erase_if(result, [](const Polyline& polyline) { return polyline.size() < 3; });
    return result;
}

void VectorPath::Subdivide(Polyline& polyline, int depth, Vector p0, Vector p1, Vector p2, Vector p3,
                           float tolerance) {
    if (depth >= MaxSubdivisionDepth || IsFlatEnough(p0, p1, p2, p3, tolerance)) {
        AddPoint(polyline, p3);
        return;
    }
    // Repeated midpoints split the curve at its middle parameter. For (0,0), (0,4), (4,4), (4,0)
    // they give p012 (1,3), p123 (3,3) and the curve point m (2,3). The first half goes first to
    // keep the points in order.
    const Vector p01 = Mid(p0, p1);
    const Vector p12 = Mid(p1, p2);
    const Vector p23 = Mid(p2, p3);
    const Vector p012 = Mid(p01, p12);
    const Vector p123 = Mid(p12, p23);
    const Vector m = Mid(p012, p123);
    Subdivide(polyline, depth + 1, p0, p01, p012, m, tolerance);
    Subdivide(polyline, depth + 1, m, p123, p23, p3, tolerance);
}

bool VectorPath::IsFlatEnough(Vector p0, Vector p1, Vector p2, Vector p3, float tolerance) {
    // u and v are three times the distance of each control point from the points one third and two
    // thirds along the chord. Comparing squares avoids a root: the curve (0,0), (0,4), (4,4),
    // (4,0) gives 16 + 144 = 160, far above the limit of 1 for tolerance 0.25, so it is split.
    const float ux = 3 * p1.X - 2 * p0.X - p3.X;
    const float uy = 3 * p1.Y - 2 * p0.Y - p3.Y;
    const float vx = 3 * p2.X - p0.X - 2 * p3.X;
    const float vy = 3 * p2.Y - p0.Y - 2 * p3.Y;
    return std::max(ux * ux, vx * vx) + std::max(uy * uy, vy * vy) <= 16 * tolerance * tolerance;
}

}  // namespace corvx
