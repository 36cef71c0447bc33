// The fill of vector shapes: edges, horizontal bands, inside spans by winding, and trapezoids that
// stay open while consecutive bands keep the same pair of edges.
#include "graphics/VectorPathMesh.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace corvx {

namespace {

// Fills outlines by sweeping down through horizontal bands whose limits are the ends of the
// collected edges. In each band Build sorts the edges by x, sums their windings from the left and
// pairs neighbours wherever the sum is not zero. A pair found again in the next band keeps its
// trapezoid open, so a tall plain area costs four vertices however many bands cross it.
// AppendTrapezoid writes a trapezoid once its pair ends. If one does not fit, the partial mesh is
// thrown away.
struct OpenTrapezoid {
    VectorPathMesh::EdgePair pair;
    float yOpened;
};

bool IsFinite(Vector v) {
    return std::isfinite(v.X) && std::isfinite(v.Y);
}

}  // namespace

VectorPathMesh VectorPathMesh::Build(const std::vector<Polyline>& polylines, RGBAColor colour) {
    VectorPathMesh mesh;
    const std::vector<Edge> edges = CollectEdges(polylines);
    if (edges.empty()) return mesh;

    const std::vector<float> boundaries = BandBoundaries(edges);
    const Color packed = colour.ToColor();
    std::vector<OpenTrapezoid> open;
    std::vector<Crossing> crossings;
    std::vector<EdgePair> inside;
    std::vector<EdgePair> insideSorted;
    // The pairs in `open`, for lookup; `open` keeps the order in which they were opened.
    std::set<EdgePair> openPairs;
    bool fits = true;

    auto emit = [&](const OpenTrapezoid& trapezoid, float yTo) {
        if (fits)
            fits = AppendTrapezoid(mesh.vertices, mesh.indices, packed, edges, trapezoid.yOpened, yTo,
                                   trapezoid.pair);
    };

    for (std::size_t band = 0; band + 1 < boundaries.size() && fits; ++band) {
        const float y0 = boundaries[band];
        const float y1 = boundaries[band + 1];
        if (y1 - y0 <= HeightTolerance) continue;
        // Edges that meet at a vertex on the band's border have the same x there; at mid-height
        // they are apart and can be ordered.
        const float ym = (y0 + y1) / 2;

        crossings.clear();
        for (std::size_t i = 0; i < edges.size(); ++i) {
            const Edge& edge = edges[i];
            // An edge must span the whole band. The tolerance is needed because BandBoundaries
            // merges close heights, so an edge may end slightly off the kept boundary.
            if (edge.yMin <= y0 + HeightTolerance && edge.yMax >= y1 - HeightTolerance)
                crossings.push_back({edge.XAt(ym), static_cast<int32_t>(i), edge.winding});
        }
        // Stable, so edges with equal x keep their list order and tend to form the same pairs from
        // band to band.
        std::stable_sort(crossings.begin(), crossings.end(),
                         [](const Crossing& a, const Crossing& b) { return a.x < b.x; });

        inside.clear();
        int32_t windingSum = 0;
        for (std::size_t j = 0; j + 1 < crossings.size(); ++j) {
            windingSum += crossings[j].winding;
            // For a square from 0 to 10 with a reversed hole from 3 to 7, a band through the hole
            // has sums -1, 0, -1, giving the spans 0 to 3 and 7 to 10.
            if (windingSum != 0) inside.emplace_back(crossings[j].edge, crossings[j + 1].edge);
        }
        // The lookup needs sorted pairs, while `inside` keeps the left-to-right order in which new
        // trapezoids are opened.
        insideSorted.assign(inside.begin(), inside.end());
        std::sort(insideSorted.begin(), insideSorted.end());

        // Close what this band no longer continues, in the order the trapezoids were opened.
        std::erase_if(open, [&](const OpenTrapezoid& trapezoid) {
            if (std::binary_search(insideSorted.begin(), insideSorted.end(), trapezoid.pair)) return false;
            emit(trapezoid, y0);
            // Must go together with the removal from `open`, or the same pair could not open again
            // further down, as it does below a hole.
            openPairs.erase(trapezoid.pair);
            return true;
        });
        for (const EdgePair& pair : inside)
            if (openPairs.insert(pair).second) open.push_back({pair, y0});
    }
    for (const OpenTrapezoid& trapezoid : open) emit(trapezoid, boundaries.back());

    if (!fits) {
        Log::Write(*Log::For("Visual.VectorPath"), VectorPathLog::ShapeTooLarge);
        return VectorPathMesh{};
    }
    mesh.indexCount = static_cast<int32_t>(mesh.indices.size());
    return mesh;
}

std::vector<VectorPathMesh::Edge> VectorPathMesh::CollectEdges(const std::vector<Polyline>& polylines) {
    std::vector<Edge> edges;
    for (const Polyline& polyline : polylines) {
        if (polyline.size() < 3) continue;
        for (std::size_t i = 0; i < polyline.size(); ++i) {
            const Vector a = polyline[i];
            const Vector b = polyline[(i + 1) % polyline.size()];
            // Leaves out edges whose slope would divide by almost zero; the ends of the
            // neighbouring edges still supply the band limits.
            if (std::fabs(b.Y - a.Y) <= HeightTolerance) continue;
            const float invSlope = (b.X - a.X) / (b.Y - a.Y);
            // A point at infinity or NaN would break the ordering of bands and crossings.
            if (!IsFinite(a) || !IsFinite(b) || !std::isfinite(invSlope)) continue;
            edges.push_back({a, invSlope, b.Y > a.Y ? 1 : -1, std::min(a.Y, b.Y), std::max(a.Y, b.Y)});
        }
    }
    return edges;
}

std::vector<float> VectorPathMesh::BandBoundaries(const std::vector<Edge>& edges) {
    std::vector<float> all;
    all.reserve(edges.size() * 2);
    for (const Edge& edge : edges) {
        all.push_back(edge.yMin);
        all.push_back(edge.yMax);
    }
    std::sort(all.begin(), all.end());
    std::vector<float> kept;
    // Compares with the last kept value, not the last seen: of 0, 0.000008 and 0.000016 the second
    // is dropped and the third kept.
    for (float y : all)
        if (kept.empty() || y > kept.back() + HeightTolerance) kept.push_back(y);
    return kept;
}

bool VectorPathMesh::AppendTrapezoid(std::vector<VertexPositionColor>& vertices,
                                     std::vector<uint16_t>& indices, Color packedColour,
                                     const std::vector<Edge>& edges, float yFrom, float yTo, EdgePair pair) {
    if (yTo - yFrom <= HeightTolerance) return true;
    const Edge& left = edges[pair.first];
    const Edge& right = edges[pair.second];
    const float leftFrom = left.XAt(yFrom), rightFrom = right.XAt(yFrom);
    const float leftTo = left.XAt(yTo), rightTo = right.XAt(yTo);
    // Skipped only when neither end has width, and still a success. A triangle's tip, with width 0
    // at one end, is drawn.
    if (!(leftFrom < rightFrom) && !(leftTo < rightTo)) return true;

    const std::size_t b = vertices.size();
    // Checked before anything is appended, so a refusal leaves both arrays as they were. 8191
    // trapezoids use 32764 vertices; one more would need 32768.
    if (b + 4 > static_cast<std::size_t>(MaxVertices)) return false;
    vertices.push_back({{leftFrom, yFrom, 0}, packedColour});
    vertices.push_back({{rightFrom, yFrom, 0}, packedColour});
    vertices.push_back({{leftTo, yTo, 0}, packedColour});
    vertices.push_back({{rightTo, yTo, 0}, packedColour});
    const auto v = static_cast<uint16_t>(b);
    for (int offset : {0, 1, 2, 1, 3, 2}) indices.push_back(static_cast<uint16_t>(v + offset));
    return true;
}

}  // namespace corvx
