// The reach of a picture about its middle, and the fan of triangles that covers it.
#include "render/TurnedPictureFan.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvx {

namespace {

constexpr double kTurn = 2 * std::numbers::pi;
constexpr double kSectorAngle = kTurn / RadialReach::kSectors;
// Texels of a row measured together: a longer run would lend its far end's reach to the sectors of its
// near end.
constexpr int kRunTexels = 32;
// The most sectors one triangle spans (17 degrees).
constexpr int kPieceSectors = 48;
// Pieces are cut only every this many sectors (1.4 degrees): cutting at every sector took 140 ms to build
// the menu's rays, this 8 ms, for 4% more area and the same frame rate.
constexpr int kCutStep = 4;
// What an edge between two triangles of a fan costs the rasteriser, in texels of area per texel of its
// length: it shades the blocks of pixels the edge crosses for both triangles, and long thin triangles cost
// llvmpipe far more than their area (a fan of 128 triangles took 1.5 ms longer a frame than one of 32
// covering the same).
constexpr double kEdgeCost = 2;

// An angle in [0, 2π).
double Normalised(double angle) {
    angle = std::fmod(angle, kTurn);
    return angle < 0 ? angle + kTurn : angle;
}

// A point a triangle must hold, as x·a + y·b of the directions a and b of its two rays.
struct TriangleLimit {
    double x, y;
};

// How far out a triangle of the middle and a point on each of two rays needs those points, and its area.
struct Needs {
    double from = 0, to = 0, area = 0;
};

// The triangle of least area, with its corners on the rays at angles `from` and `to` (less than half a turn
// apart), that holds every point the sectors between them reach. A point at x·a + y·b (a and b the rays'
// directions) lies in the triangle whose corners are at distances 1/u and 1/v when x·u + y·v <= 1; the area
// falls as u·v grows, and the log of u·v under those limits has one peak, found by narrowing in on u.
Needs LeastTriangle(const RadialReach& reach, double from, double to, std::vector<TriangleLimit>& limits) {
    const double span = to - from, sine = std::sin(span);
    limits.clear();
    double farthest = 0;
    const int first = static_cast<int>(std::floor(from / kSectorAngle + 1e-9)),
              last = static_cast<int>(std::ceil(to / kSectorAngle - 1e-9));
    // Each sector's reach at both its sides, a hair further out so that the straight edge between them
    // clears the arc.
    const double clearance = 1 / std::cos(kSectorAngle / 2) + 1e-6;
    for (int s = first; s < last; ++s) {
        const float r =
            reach.Sector((s % RadialReach::kSectors + RadialReach::kSectors) % RadialReach::kSectors);
        if (r <= 0) continue;
        for (const double side : {s * kSectorAngle, (s + 1) * kSectorAngle}) {
            const double angle = std::clamp(side, from, to);
            const double far = r * clearance;
            farthest = std::max(farthest, far);
            limits.push_back({far * std::sin(to - angle) / sine, far * std::sin(angle - from) / sine});
        }
    }
    if (limits.empty()) return {};
    double uMax = INFINITY;
    for (const TriangleLimit& limit : limits)
        if (limit.x > 0) uMax = std::min(uMax, 1 / limit.x);
    const auto vFor = [&](double u) {
        double v = INFINITY;
        for (const TriangleLimit& limit : limits)
            if (limit.y > 1e-12) v = std::min(v, (1 - limit.x * u) / limit.y);
        return v;
    };
    // Golden-section search: any u found is a triangle that holds every limit, the search only makes it
    // small.
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    double lo = 0, hi = uMax;
    double m1 = hi - ratio * (hi - lo), m2 = lo + ratio * (hi - lo);
    double f1 = m1 * vFor(m1), f2 = m2 * vFor(m2);
    for (int i = 0; i < 20; ++i) {
        if (f1 < f2) {
            lo = m1, m1 = m2, f1 = f2;
            m2 = lo + ratio * (hi - lo), f2 = m2 * vFor(m2);
        } else {
            hi = m2, m2 = m1, f2 = f1;
            m1 = hi - ratio * (hi - lo), f1 = m1 * vFor(m1);
        }
    }
    const double u = (lo + hi) / 2, v = vFor(u);
    if (!(u > 0) || !(v > 0) || !std::isfinite(1 / u) || !std::isfinite(1 / v)) {
        // A sliver too thin to search: both points beyond the farthest reach hold it.
        const double both = farthest / std::cos(span / 2);
        return {both, both, both * both * sine / 2};
    }
    // A hair wider, for the rounding of the search.
    const Needs needs{1 / u * (1 + 1e-6), 1 / v * (1 + 1e-6), 0};
    return {needs.from, needs.to, needs.from * needs.to * sine / 2};
}

}  // namespace

RadialReach RadialReach::Measure(const AlphaCoverage& alpha, int width, int height, TexelBounds bounds) {
    RadialReach result;
    if (!(bounds.x1 > bounds.x0) || !(bounds.y1 > bounds.y0)) return result;
    const double cx = (static_cast<double>(bounds.x0) + bounds.x1) / 2,
                 cy = (static_cast<double>(bounds.y0) + bounds.y1) / 2;
    // Every texel whose colour a point of `bounds` can take.
    const TexelRect under{std::max(0, static_cast<int>(std::floor(bounds.x0)) - kMargin),
                          std::max(0, static_cast<int>(std::floor(bounds.y0)) - kMargin),
                          std::min(width, static_cast<int>(std::ceil(bounds.x1)) + kMargin),
                          std::min(height, static_cast<int>(std::ceil(bounds.y1)) + kMargin)};
    std::vector<TexelRect> runs;
    alpha.ShowingRuns(under, kRunTexels, runs);
    for (const TexelRect& run : runs) {
        // The run and the texels around it that filtering reaches, about the middle.
        const double x0 = run.x0 - kMargin - cx, x1 = run.x1 + kMargin - cx, y0 = run.y0 - kMargin - cy,
                     y1 = run.y1 + kMargin - cy;
        const auto far =
            static_cast<float>(std::sqrt(std::max(x0 * x0, x1 * x1) + std::max(y0 * y0, y1 * y1)) + 1e-3);
        if (x0 <= 0 && x1 >= 0 && y0 <= 0 && y1 >= 0) {
            for (float& reach : result.reach_) reach = std::max(reach, far);
            continue;
        }
        // The angles its corners are seen at; a box beside the middle spans less than half a turn, so
        // when they seem to span more the box lies across the x axis to the right.
        double angles[4] = {std::atan2(y0, x0), std::atan2(y0, x1), std::atan2(y1, x0), std::atan2(y1, x1)};
        double lo = kTurn, hi = 0;
        for (const double a : angles) lo = std::min(lo, Normalised(a)), hi = std::max(hi, Normalised(a));
        if (hi - lo > std::numbers::pi) {
            lo = *std::min_element(std::begin(angles), std::end(angles));
            hi = *std::max_element(std::begin(angles), std::end(angles));
        }
        constexpr double kSlack = 1e-6;
        const int first = static_cast<int>(std::floor((lo - kSlack) / kSectorAngle)),
                  last = static_cast<int>(std::floor((hi + kSlack) / kSectorAngle));
        for (int s = first; s <= last; ++s) {
            float& reach = result.reach_[static_cast<size_t>((s % kSectors + kSectors) % kSectors)];
            reach = std::max(reach, far);
        }
    }
    return result;
}

bool RadialReach::Empty() const {
    return std::all_of(reach_.begin(), reach_.end(), [](float reach) { return reach <= 0; });
}

std::vector<FanPoint> TurnedPictureFan(const RadialReach& reach, TexelBounds bounds) {
    std::vector<FanPoint> out;
    if (reach.Empty() || !(bounds.x1 > bounds.x0) || !(bounds.y1 > bounds.y0)) return out;
    constexpr int kSectors = RadialReach::kSectors;
    const double cx = (static_cast<double>(bounds.x0) + bounds.x1) / 2,
                 cy = (static_cast<double>(bounds.y0) + bounds.y1) / 2;

    // Pieces of the turn, each drawn as one triangle (two where it meets the edge of `bounds` part way):
    // runs of sectors that show, cut where they stop showing, where the area and edges cost least (each
    // piece's triangle as small as holds its sectors, its two far points at their own distances, so that
    // the edge of a ray, whose reach grows along a straight line, is one triangle), and at the directions of
    // the corners of `bounds` (so the edge of `bounds` across a piece is straight). A ray is a direction
    // pieces start or end at, shared by neighbours.
    struct Ray {
        double angle;
        double need = 0;   // how far out the pieces beside it need its point
        double bound = 0;  // how far out `bounds` reaches in its direction
        FanPoint point;
    };
    struct Piece {
        size_t from, to;          // rays
        double needFrom, needTo;  // how far out the triangle needs their points
    };
    std::vector<Ray> rays;
    std::vector<Piece> pieces;
    // Ray of a sector boundary (by index, so that a turn round comes back to the same ray) or of a corner.
    std::vector<int> boundaryRay(kSectors, -1);
    const auto sectorRay = [&](int boundary) {
        boundary %= kSectors;
        if (boundaryRay[static_cast<size_t>(boundary)] < 0) {
            boundaryRay[static_cast<size_t>(boundary)] = static_cast<int>(rays.size());
            rays.push_back({boundary * kSectorAngle, 0, 0, {}});
        }
        return static_cast<size_t>(boundaryRay[static_cast<size_t>(boundary)]);
    };
    const double corners[4] = {Normalised(std::atan2(bounds.y0 - cy, bounds.x0 - cx)),
                               Normalised(std::atan2(bounds.y0 - cy, bounds.x1 - cx)),
                               Normalised(std::atan2(bounds.y1 - cy, bounds.x0 - cx)),
                               Normalised(std::atan2(bounds.y1 - cy, bounds.x1 - cx))};
    // Start after a sector that shows nothing, so that no run is cut at angle 0 for nothing.
    int start = 0;
    for (int s = 0; s < kSectors; ++s)
        if (reach.Sector(s) <= 0) {
            start = s + 1;
            break;
        }
    std::vector<TriangleLimit> limits;
    const auto spanNeeds = [&](double from, double to) { return LeastTriangle(reach, from, to, limits); };
    // Each run of sectors that show is cut into pieces at the boundaries that make the least cost: the area
    // the pieces' triangles cover, and the edge each piece adds where it ends.
    std::vector<std::pair<int, int>> pieceSpans;  // (first sector, sectors) of each piece, from `start`
    for (int k = 0; k < kSectors;) {
        if (reach.Sector((start + k) % kSectors) <= 0) {
            ++k;
            continue;
        }
        int length = 0;
        while (k + length < kSectors && reach.Sector((start + k + length) % kSectors) > 0) ++length;
        // Pieces start and end only every kCutStep sectors (and where the run ends): finer cuts gain
        // little area and cost far more time.
        std::vector<int> at;
        for (int p = 0; p < length; p += kCutStep) at.push_back(p);
        at.push_back(length);
        std::vector<double> best(at.size(), INFINITY);
        std::vector<size_t> cutAt(at.size(), 0);  // where the last piece up to a position starts
        best[0] = 0;
        for (size_t j = 1; j < at.size(); ++j)
            for (size_t i = j; i-- > 0 && at[j] - at[i] <= kPieceSectors;) {
                const Needs needs =
                    spanNeeds((start + k + at[i]) * kSectorAngle, (start + k + at[j]) * kSectorAngle);
                const double cost = best[i] + needs.area + kEdgeCost * needs.to;
                if (cost < best[j]) {
                    best[j] = cost;
                    cutAt[j] = i;
                }
            }
        const size_t firstPiece = pieceSpans.size();
        for (size_t j = at.size() - 1; j > 0; j = cutAt[j])
            pieceSpans.emplace_back(k + at[cutAt[j]], at[j] - at[cutAt[j]]);
        std::reverse(pieceSpans.begin() + static_cast<std::ptrdiff_t>(firstPiece), pieceSpans.end());
        k += length;
    }
    for (const auto& [k, n] : pieceSpans) {
        const double from = (start + k) * kSectorAngle;
        const Needs needs = spanNeeds(from, from + n * kSectorAngle);
        // The piece from sector boundary start + k to start + k + n, cut at the corners inside it.
        const double to = (start + k + n) * kSectorAngle;
        size_t ray = sectorRay(start + k);
        double at = from;
        std::vector<double> cuts;
        for (const double corner : corners)
            for (const double turn : {0.0, kTurn, 2 * kTurn})
                if (corner + turn > from && corner + turn < to) cuts.push_back(corner + turn);
        std::sort(cuts.begin(), cuts.end());
        cuts.push_back(to);
        for (size_t c = 0; c < cuts.size(); ++c) {
            size_t next = 0;
            if (c + 1 == cuts.size()) {
                next = sectorRay(start + k + n);
            } else {
                next = rays.size();
                rays.push_back({Normalised(cuts[c]), 0, 0, {}});
            }
            const Needs part = cuts.size() == 1 ? needs : spanNeeds(at, cuts[c]);
            pieces.push_back({ray, next, part.from, part.to});
            ray = next, at = cuts[c];
        }
    }

    for (Ray& ray : rays) {
        const double dx = std::cos(ray.angle), dy = std::sin(ray.angle);
        double bound = INFINITY;
        if (dx > 1e-12) bound = std::min(bound, (bounds.x1 - cx) / dx);
        if (dx < -1e-12) bound = std::min(bound, (bounds.x0 - cx) / dx);
        if (dy > 1e-12) bound = std::min(bound, (bounds.y1 - cy) / dy);
        if (dy < -1e-12) bound = std::min(bound, (bounds.y0 - cy) / dy);
        ray.bound = bound;
    }
    // A point further out on either ray only widens a triangle: each ray takes the farther need of the two
    // pieces beside it.
    for (const Piece& piece : pieces) {
        rays[piece.from].need = std::max(rays[piece.from].need, piece.needFrom);
        rays[piece.to].need = std::max(rays[piece.to].need, piece.needTo);
    }
    const auto clamped = [&](double x, double y) {
        return FanPoint{std::clamp(static_cast<float>(x), bounds.x0, bounds.x1),
                        std::clamp(static_cast<float>(y), bounds.y0, bounds.y1)};
    };
    for (Ray& ray : rays) {
        const double r = std::min(ray.need, ray.bound);
        ray.point = clamped(cx + r * std::cos(ray.angle), cy + r * std::sin(ray.angle));
    }
    const FanPoint centre = clamped(cx, cy);
    for (const Piece& piece : pieces) {
        const Ray &a = rays[piece.from], &b = rays[piece.to];
        const bool aInside = a.need <= a.bound, bInside = b.need <= b.bound;
        if (aInside == bInside) {
            out.insert(out.end(), {centre, a.point, b.point});
            continue;
        }
        // One point is where the pieces need it, the other on the edge of `bounds`: what both allow is
        // bounded by the two lines across the piece up to where they cross.
        const double ax = std::cos(a.angle), ay = std::sin(a.angle), bx = std::cos(b.angle),
                     by = std::sin(b.angle);
        // Line of needs: p(t) = need_a·a + t (need_b·b − need_a·a); line of bounds: q(s) likewise.
        const double px = a.need * ax, py = a.need * ay, pdx = b.need * bx - px, pdy = b.need * by - py;
        const double qx = a.bound * ax, qy = a.bound * ay, qdx = b.bound * bx - qx, qdy = b.bound * by - qy;
        const double det = pdx * qdy - pdy * qdx;
        double t = std::abs(det) > 1e-12 ? ((qx - px) * qdy - (qy - py) * qdx) / det : 0.5;
        t = std::clamp(t, 0.0, 1.0);
        const FanPoint cross = clamped(cx + px + t * pdx, cy + py + t * pdy);
        out.insert(out.end(), {centre, a.point, cross, centre, cross, b.point});
    }
    return out;
}

double FanArea(const std::vector<FanPoint>& fan) {
    double area = 0;
    for (size_t i = 0; i + 2 < fan.size(); i += 3) {
        const FanPoint &a = fan[i], &b = fan[i + 1], &c = fan[i + 2];
        area += std::abs((static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
                         (static_cast<double>(c.x) - a.x) * (static_cast<double>(b.y) - a.y)) /
                2;
    }
    return area;
}

}  // namespace corvx
