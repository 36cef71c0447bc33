// The anti-aliasing strip of a vector shape: one quad on the outer side of every outline edge, fading
// from the fill colour at the edge to transparent. Its arrays are kept between rebuilds.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ValueTypes.h"
#include "graphics/VectorPath.h"

namespace corvx {

class VectorFringe {
public:
    // Only the first vertices the indices refer to are current; the arrays only ever grow.
    std::vector<VertexPositionColor> vertices;
    std::vector<uint16_t> indices;
    int32_t indexCount = 0;

    // Refills the fringe for the polylines; `width` in path units. A fringe that would need more
    // than 32767 vertices is refused with a logged warning and left empty (false).
    bool Rebuild(const std::vector<Polyline>& polylines, RGBAColor colour, float width);

    // The unit normal to the right of a → b (y down), (0, 0) for a zero-length edge.
    static Vector Normal(Vector a, Vector b);
    // Which way along the normal is outside the shape: -1 or +1. False (sign 0) when the first edge
    // does not tell.
    static bool TryOutwardSign(const std::vector<Polyline>& polylines, const Polyline& polyline, float& sign);
    // Nonzero winding over the edges of all polylines.
    static bool IsInside(const std::vector<Polyline>& polylines, float x, float y);
    // Grows the arrays to hold `edgeCount` edges; false when that many do not fit 16-bit indices.
    bool EnsureCapacity(std::size_t edgeCount);
};

}  // namespace corvx
