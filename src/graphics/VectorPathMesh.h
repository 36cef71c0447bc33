// Filled vector shapes: the area enclosed by closed polylines (nonzero winding) cut into horizontal
// bands and emitted as trapezoids of one colour, as an indexed triangle list with 16-bit indices.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/Log.h"
#include "core/ValueTypes.h"
#include "graphics/VectorPath.h"

namespace corvx {

// Both the fill and the fringe log here (category "Visual.VectorPath").
class VectorPathLog {
public:
    static constexpr LogEvent ShapeTooLarge{21081, "ShapeTooLarge", LogLevel::Warning,
                                            "The filled shape does not fit a short index buffer."};
    static constexpr LogEvent FringeTooLarge{
        21082, "FringeTooLarge", LogLevel::Warning,
        "A fringe of {EdgeCount} edges does not fit a short index buffer."};
};

class VectorPathMesh {
public:
    // Largest vertex count a mesh or fringe may have, so that every index fits a signed 16-bit value.
    static constexpr int MaxVertices = 32767;
    // Heights and y differences at or below this, in path units, count as zero.
    static constexpr float HeightTolerance = 0.00001f;

    struct Edge {
        Vector start;     // the edge's first point
        float invSlope;   // dx / dy
        int32_t winding;  // +1 when the edge runs towards larger y, else -1
        float yMin;
        float yMax;

        // x where the edge's line meets the height y.
        float XAt(float y) const { return (y - start.Y) * invSlope + start.X; }
    };

    struct Crossing {
        float x;
        int32_t edge;  // index into the edge list
        int32_t winding;
    };

    // Left and right edge of a trapezoid, as indices into the edge list.
    using EdgePair = std::pair<int32_t, int32_t>;

    // x, y, depth 0 and the shape's packed colour.
    std::vector<VertexPositionColor> vertices;
    // Three per triangle.
    std::vector<uint16_t> indices;
    int32_t indexCount = 0;

    // A shape that would need more than MaxVertices vertices is refused with a logged warning and
    // gives an empty mesh.
    static VectorPathMesh Build(const std::vector<Polyline>& polylines, RGBAColor colour);

    // The non-horizontal edges of every polyline of at least 3 points; edges with a coordinate that is
    // not finite are left out.
    static std::vector<Edge> CollectEdges(const std::vector<Polyline>& polylines);
    // Every edge's yMin and yMax, ascending, without values within HeightTolerance of the previous one.
    static std::vector<float> BandBoundaries(const std::vector<Edge>& edges);
    // Appends the part between yFrom and yTo bounded by the pair's edges; false (nothing appended) when
    // the four vertices would not fit the 16-bit index range.
    static bool AppendTrapezoid(std::vector<VertexPositionColor>& vertices, std::vector<uint16_t>& indices,
                                Color packedColour, const std::vector<Edge>& edges, float yFrom, float yTo,
                                EdgePair pair);
};

}  // namespace corvx
