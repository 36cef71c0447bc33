// Building the fringe of a vector shape: the outward side of each outline and one fading quad per edge.
#include "graphics/VectorFringe.h"

#include <cmath>

#include "core/Log.h"
#include "graphics/VectorPathMesh.h"

namespace corvx {

// Builds a soft edge around a shape by giving each outline edge a quad that runs from the fill
// colour to transparent. Rebuild counts the edges of outlines with at least three points and
// secures room for them before it writes. It then asks TryOutwardSign once per outline, which
// probes IsInside on both sides of the first edge, and uses that one sign for the whole outline.
// The arrays are overwritten from the start, so indexCount alone tells how much of them is
// current.
bool VectorFringe::Rebuild(const std::vector<Polyline>& polylines, RGBAColor colour, float width) {
    std::size_t edgeCount = 0;
    for (const Polyline& polyline : polylines)
        if (polyline.size() >= 3) edgeCount += polyline.size();
    // Nothing of an earlier outline may stay drawable, whether or not this one fits.
    indexCount = 0;
    if (!EnsureCapacity(edgeCount)) {
        Log::Write(*Log::For("Visual.VectorPath"), VectorPathLog::FringeTooLarge, edgeCount);
        return false;
    }

    const Color inner = colour.ToColor();
    const Color outer{0, 0, 0, 0};
    std::size_t v = 0;
    for (const Polyline& polyline : polylines) {
        float sign = 0;
        if (polyline.size() < 3 || !TryOutwardSign(polylines, polyline, sign)) continue;
        for (std::size_t i = 0; i < polyline.size(); ++i) {
            const Vector a = polyline[i];
            const Vector b = polyline[(i + 1) % polyline.size()];
            const Vector normal = Normal(a, b);
            // For a square (0,0), (10,0), (10,10), (0,10) the first edge has normal (0, -1) and
            // sign +1, so width 2 gives the offset (0, -2), away from the interior.
            const Vector offset{normal.X * sign * width, normal.Y * sign * width};
            vertices[v] = {{a.X, a.Y, 0}, inner};
            vertices[v + 1] = {{b.X, b.Y, 0}, inner};
            vertices[v + 2] = {{a.X + offset.X, a.Y + offset.Y, 0}, outer};
            vertices[v + 3] = {{b.X + offset.X, b.Y + offset.Y, 0}, outer};
            for (int k : {0, 1, 2, 1, 3, 2}) indices[indexCount++] = static_cast<uint16_t>(v + k);
            v += 4;
        }
    }
    return true;
}

Vector VectorFringe::Normal(Vector a, Vector b) {
    const float dx = b.X - a.X;
    const float dy = b.Y - a.Y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Avoids dividing by zero; in Rebuild the zero normal collapses the edge's quad to nothing.
    if (length == 0) return {0, 0};
    return {dy / length, -dx / length};
}

bool VectorFringe::TryOutwardSign(const std::vector<Polyline>& polylines, const Polyline& polyline,
                                  float& sign) {
    sign = 0;
    if (polyline.size() < 2) return false;
    const Vector a = polyline[0];
    const Vector b = polyline[1];
    const Vector mid{(a.X + b.X) * 0.5f, (a.Y + b.Y) * 0.5f};
    const Vector normal = Normal(a, b);
    const Vector n{normal.X * 0.001f, normal.Y * 0.001f};
    const bool plusInside = IsInside(polylines, mid.X + n.X, mid.Y + n.Y);
    const bool minusInside = IsInside(polylines, mid.X - n.X, mid.Y - n.Y);
    // Equal answers mean that both sides are filled, that neither is, or that a zero-length edge
    // put both probes on one point. Rebuild then skips the outline.
    if (plusInside == minusInside) return false;
    sign = plusInside ? -1.0f : 1.0f;
    return true;
}

bool VectorFringe::IsInside(const std::vector<Polyline>& polylines, float x, float y) {
    int winding = 0;
    for (const Polyline& polyline : polylines) {
        for (std::size_t i = 0; i < polyline.size(); ++i) {
            const Vector a = polyline[i];
            const Vector b = polyline[(i + 1) % polyline.size()];
            const float side = (b.X - a.X) * (y - a.Y) - (x - a.X) * (b.Y - a.Y);
            // The half-open y ranges count a vertex shared by two edges once, and horizontal edges
            // not at all. Nested outlines running the same way sum to 2 or -2 and stay filled;
            // opposite ones cancel to 0 and leave a hole.
            if (a.Y <= y && y < b.Y && side > 0)
                ++winding;
            else if (b.Y <= y && y < a.Y && side < 0)
                --winding;
        }
    }
    return winding != 0;
}

bool VectorFringe::EnsureCapacity(std::size_t edgeCount) {
    // Compared before multiplying so that no edge count can wrap the product.
    if (edgeCount > static_cast<std::size_t>(VectorPathMesh::MaxVertices) / 4) return false;
    if (vertices.size() < 4 * edgeCount) vertices.resize(4 * edgeCount);
    if (indices.size() < 6 * edgeCount) indices.resize(6 * edgeCount);
    return true;
}

}  // namespace corvx
