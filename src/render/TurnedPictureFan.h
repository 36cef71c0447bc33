// A turned picture drawn as a fan of triangles about its middle that reaches, sector by sector, only as far
// as the picture shows there. A large picture that is mostly see-through and turns (the menu's rays) then
// fills only where it shows, instead of blending nothing over most of the screen.
#pragma once

#include <array>
#include <vector>

#include "render/AlphaCoverage.h"

namespace corvx {

// A point in texel coordinates (a texture coordinate times the texture's size).
struct FanPoint {
    float x = 0, y = 0;
};

// A rectangle of texel coordinates, not whole texels: a quad's texture coordinates times the texture's size.
struct TexelBounds {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const TexelBounds&) const = default;
};

// How far the texels that show reach from the middle of a rectangle, in each of kSectors equal sectors
// about it (sector s spans the angles [s, s + 1) × 2π / kSectors, measured from the x axis towards y).
class RadialReach {
public:
    static constexpr int kSectors = 1024;
    // Texels this far around one that shows are reached too: filtering mixes them in.
    static constexpr int kMargin = 1;

    // Measures the texels of `alpha` (a picture of `width` × `height` texels) under `bounds` and within a
    // texel of it. Zero in every sector when nothing there shows.
    static RadialReach Measure(const AlphaCoverage& alpha, int width, int height, TexelBounds bounds);

    float Sector(int sector) const { return reach_[static_cast<size_t>(sector)]; }
    bool Empty() const;

private:
    std::array<float, kSectors> reach_{};
};

// Triangles, three points each, in texel coordinates: together they cover every point of `bounds` within
// `reach` of its middle (the reach measured from that middle), they stay inside `bounds`, and no two overlap
// (neighbours share their corners exactly, so no pixel is drawn twice or missed between them). Empty when
// nothing shows.
std::vector<FanPoint> TurnedPictureFan(const RadialReach& reach, TexelBounds bounds);

// The area the triangles of a fan cover.
double FanArea(const std::vector<FanPoint>& fan);

}  // namespace corvx
