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
// The most sectors one triangle spans: its far edge lies beyond the reach by 1 / cos(half its angle).
constexpr int kPieceSectors = 32;
// What an edge between two triangles of a fan costs the rasteriser, in texels of area per texel of its length
// (it shades the blocks of pixels the edge crosses for both triangles): the next sector joins a triangle
// while the see-through area that adds costs less than the edge it saves.
constexpr double kEdgeCost = 0.5;

// An angle in [0, 2π).
double Normalised(double angle) {
    angle = std::fmod(angle, kTurn);
    return angle < 0 ? angle + kTurn : angle;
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
    // runs of sectors that show, cut where they stop showing, at kPieceSectors, where joining the next
    // sector would cover more see-through area than an edge costs, and at the directions of the corners of
    // `bounds` (so the edge of `bounds` across a piece is straight). A ray is a direction pieces start or end
    // at, shared by neighbours.
    struct Ray {
        double angle;
        double need = 0;   // how far out the pieces beside it need its point
        double bound = 0;  // how far out `bounds` reaches in its direction
        FanPoint point;
    };
    struct Piece {
        size_t from, to;  // rays
        double need;
    };
    std::vector<Ray> rays;
    std::vector<Piece> pieces;
    // Ray of a sector boundary (by index, so that a turn round comes back to the same ray) or of a corner.
    std::vector<int> boundaryRay(kSectors, -1);
    const auto sectorRay = [&](int boundary) {
        boundary %= kSectors;
        if (boundaryRay[static_cast<size_t>(boundary)] < 0) {
            boundaryRay[static_cast<size_t>(boundary)] = static_cast<int>(rays.size());
            rays.push_back({boundary * kSectorAngle});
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
    for (int k = 0; k < kSectors;) {
        const float first = reach.Sector((start + k) % kSectors);
        if (first <= 0) {
            ++k;
            continue;
        }
        float hi = first, last = first;
        int n = 1;
        while (k + n < kSectors && n < kPieceSectors) {
            const float next = reach.Sector((start + k + n) % kSectors);
            if (next <= 0) break;
            // What joining the next sector adds to the area the piece covers and nothing shows in (the n
            // sectors widened to the new reach, and the next one's gap up to it), against the edge between
            // two triangles it saves.
            const double wider = std::max(hi, next);
            const double waste =
                wider * wider * (n + 1) - static_cast<double>(hi) * hi * n - static_cast<double>(next) * next;
            if (waste * kSectorAngle / 2 > kEdgeCost * std::min(last, next)) break;
            hi = static_cast<float>(wider), last = next;
            ++n;
        }
        // The piece from sector boundary start + k to start + k + n, cut at the corners inside it.
        const double from = (start + k) * kSectorAngle, to = (start + k + n) * kSectorAngle;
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
                rays.push_back({Normalised(cuts[c])});
            }
            // The triangle over [at, cut] reaches past the arc of radius `hi` by 1 / cos(half its angle).
            pieces.push_back({ray, next, hi / std::cos((cuts[c] - at) / 2)});
            ray = next, at = cuts[c];
        }
        k += n;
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
    for (const Piece& piece : pieces)
        for (const size_t r : {piece.from, piece.to}) rays[r].need = std::max(rays[r].need, piece.need);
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
