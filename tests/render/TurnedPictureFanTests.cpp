// The fan a turned picture is drawn as: it covers every point whose colour a texel that shows reaches, it
// stays inside the picture's rectangle, no point is covered twice, and for a picture of thin rays about
// its middle it covers well under half the rectangle.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "render/AlphaCoverage.h"
#include "render/TurnedPictureFan.h"

namespace corvx::testing {
namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool Shows(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height &&
               rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4 + 3] !=
                   0;
    }
};

Picture Draw(int width, int height, const std::function<bool(double, double)>& shows) {
    Picture picture{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool on = shows(x + 0.5, y + 0.5);
            picture.rgba.insert(picture.rgba.end(), {255, 255, 255, static_cast<uint8_t>(on ? 40 : 0)});
        }
    return picture;
}

// Sixteen rays of ten degrees each about the middle of a square, as the menu's turning shadow has them.
bool Ray(double x, double y, double size) {
    const double dx = x - size / 2, dy = y - size / 2;
    if (std::hypot(dx, dy) > size / 2) return false;
    double degrees = std::atan2(dy, dx) * 180 / std::numbers::pi;
    if (degrees < 0) degrees += 360;
    return std::fmod(degrees, 22.5) < 10;
}

// The first points of the triangles of the fan that reach the row at `y`.
std::vector<size_t> Crossing(const std::vector<FanPoint>& fan, double y) {
    std::vector<size_t> triangles;
    for (size_t i = 0; i + 2 < fan.size(); i += 3)
        if (std::min({fan[i].y, fan[i + 1].y, fan[i + 2].y}) <= y &&
            std::max({fan[i].y, fan[i + 1].y, fan[i + 2].y}) >= y)
            triangles.push_back(i);
    return triangles;
}

// A triangle's edges, measured once for the many points a row asks about: a point's signed distance from
// an edge is the same sum as measured afresh for every point.
struct Edges {
    struct Edge {
        double px, py, dx, dy, length;
    };
    Edge edge[3];
    double side;  // +1 for corners counter-clockwise, -1 clockwise
};

std::vector<Edges> MeasureEdges(const std::vector<FanPoint>& fan) {
    std::vector<Edges> measured;
    for (size_t i = 0; i + 2 < fan.size(); i += 3) {
        const FanPoint* corners[3] = {&fan[i], &fan[i + 1], &fan[i + 2]};
        const double turn = (corners[1]->x - corners[0]->x) * (corners[2]->y - corners[0]->y) -
                            (corners[1]->y - corners[0]->y) * (corners[2]->x - corners[0]->x);
        Edges edges{};
        edges.side = turn > 0 ? 1 : turn < 0 ? -1 : 0;
        for (int k = 0; k < 3; ++k) {
            const FanPoint &p = *corners[k], &q = *corners[(k + 1) % 3];
            edges.edge[k] = {p.x, p.y, q.x - p.x, q.y - p.y, std::hypot(q.x - p.x, q.y - p.y)};
        }
        measured.push_back(edges);
    }
    return measured;
}

// How many of the triangles hold the point at least `inset` inside their edges (a negative inset counts
// points that far outside as held): the points of an edge two triangles share belong to both or neither.
// Both insets at once: `held` counts for `inset`, `nearby` for `-inset`.
void Covering(const std::vector<Edges>& edges, const std::vector<size_t>& triangles, double x, double y,
              double inset, int& held, int& nearby) {
    held = nearby = 0;
    for (const size_t i : triangles) {
        const Edges& t = edges[i / 3];
        if (t.side == 0) continue;
        double least = 0;
        for (int k = 0; k < 3; ++k) {
            const Edges::Edge& e = t.edge[k];
            const double distance = t.side * ((e.dx * (y - e.py) - e.dy * (x - e.px)) / e.length);
            if (k == 0 || distance < least) least = distance;
            if (least < -inset) break;
        }
        if (least >= inset) ++held;
        if (least >= -inset) ++nearby;
    }
}

struct FanCase {
    const char* name;
    Picture picture;
    TexelBounds bounds;
    double maxShare;          // of the rectangle's area the fan may cover
    size_t maxTriangles = 0;  // 0: any number
};

TEST(TurnedPictureFanTest, CoversWhatShowsOnceAndStaysInside) {
    constexpr int kSize = 300, kRays = 480;
    // The rays show on 35% of their square; what the fan keeps beyond that is the eight texels across
    // that the coverage tells apart, the sectors' steps and see-through area cheaper than more edges.
    const FanCase cases[] = {
        {"rays",
         Draw(kRays, kRays, [](double x, double y) { return Ray(x, y, kRays); }),
         {0, 0, kRays, kRays},
         0.7,
         80},
        {"rays in part of an atlas, shifted by a fraction of a texel",
         Draw(kRays + 40, kRays + 10, [](double x, double y) { return Ray(x - 17, y - 3, kRays); }),
         {17.25f, 3.5f, 17.25f + kRays, 3.5f + kRays},
         0.7,
         80},
        {"a disc",
         Draw(kSize, 200, [](double x, double y) { return std::hypot(x - 150, y - 100) < 90; }),
         {0, 0, kSize, 200},
         0.5},
        {"a large disc",
         Draw(500, 500, [](double x, double y) { return std::hypot(x - 250, y - 250) < 240; }),
         {0, 0, 500, 500},
         0.8},
        {"a disc cut by the edges of its square",
         Draw(400, 400, [](double x, double y) { return std::hypot(x - 200, y - 200) < 240; }),
         {0, 0, 400, 400},
         1},
        {"a corner only",
         Draw(kSize, kSize, [](double x, double y) { return x > 250 && y > 260; }),
         {0, 0, kSize, kSize},
         1},
        {"a ring",
         Draw(kSize, kSize,
              [](double x, double y) {
                  const double r = std::hypot(x - 150, y - 150);
                  return r > 100 && r < 110;
              }),
         {0, 0, kSize, kSize},
         1},
        {"a dot in the middle",
         Draw(kSize, kSize, [](double x, double y) { return std::hypot(x - 150, y - 150) < 3; }),
         {0, 0, kSize, kSize},
         0.01},
        {"everything", Draw(64, 64, [](double, double) { return true; }), {0, 0, 64, 64}, 1},
        {"nothing", Draw(64, 64, [](double, double) { return false; }), {0, 0, 64, 64}, 0},
    };
    for (const FanCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture& p = c.picture;
        const AlphaCoverage alpha = AlphaCoverage::Measure(p.rgba.data(), p.width, p.height);
        const std::vector<FanPoint> fan =
            TurnedPictureFan(RadialReach::Measure(alpha, p.width, p.height, c.bounds), c.bounds);
        ASSERT_EQ(fan.size() % 3, 0u);
        for (const FanPoint& point : fan) {
            EXPECT_GE(point.x, c.bounds.x0);
            EXPECT_LE(point.x, c.bounds.x1);
            EXPECT_GE(point.y, c.bounds.y0);
            EXPECT_LE(point.y, c.bounds.y1);
        }
        const double share = FanArea(fan) / ((c.bounds.x1 - c.bounds.x0) * (c.bounds.y1 - c.bounds.y0));
        EXPECT_LE(share, c.maxShare + 1e-9);
        // Long thin triangles cost the rasteriser more than their area: a ray's straight edges are a
        // triangle each, not a run of narrowing ones.
        if (c.maxTriangles > 0) {
            EXPECT_LE(fan.size() / 3, c.maxTriangles);
        }
        const std::vector<Edges> edges = MeasureEdges(fan);
        // Points off the texel grid (so none lies on a triangle's edge through a texel corner), four a texel.
        for (double y = c.bounds.y0 + 0.1373; y < c.bounds.y1; y += 0.5) {
            const std::vector<size_t> row = Crossing(fan, y);
            for (double x = c.bounds.x0 + 0.2719; x < c.bounds.x1; x += 0.5) {
                // Filtering mixes in the texels whose centres lie within a texel of the point.
                bool reached = false;
                for (int ty = static_cast<int>(std::floor(y - 1.5));
                     ty <= static_cast<int>(y + 0.5) && !reached; ++ty)
                    for (int tx = static_cast<int>(std::floor(x - 1.5)); tx <= static_cast<int>(x + 0.5);
                         ++tx)
                        if (std::abs(tx + 0.5 - x) < 1 && std::abs(ty + 0.5 - y) < 1 && p.Shows(tx, ty)) {
                            reached = true;
                            break;
                        }
                constexpr double kHair = 1e-4;  // texels: rounding either side of a shared edge
                int held = 0, nearby = 0;
                Covering(edges, row, x, y, kHair, held, nearby);
                ASSERT_LE(held, 1) << "covered twice at (" << x << ", " << y << ")";
                if (reached) {
                    ASSERT_GE(nearby, 1) << "left out at (" << x << ", " << y << ")";
                }
            }
        }
    }
}

}  // namespace
}  // namespace corvx::testing
