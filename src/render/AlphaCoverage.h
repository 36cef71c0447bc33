// Where a picture shows, row by row in groups of four texels, and where it is opaque: the backend leaves
// the see-through parts of a quad out instead of blending nothing over them (a full-screen layer that is
// mostly sky costs a full screen of blending otherwise), and draws opaque parts without blending.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvx {

// A texel rectangle [x0, x1) × [y0, y1).
struct TexelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    bool operator==(const TexelRect&) const = default;
};

class AlphaCoverage {
public:
    static constexpr int kGroup = 4;

    // Nothing known: every texel may show.
    AlphaCoverage() = default;
    // Measures RGBA pixels (straight or premultiplied) of `width` × `height`.
    static AlphaCoverage Measure(const uint8_t* rgba, int width, int height);

    // The part of `rect` a quad must still cover: every texel of it whose alpha is not 0, one texel
    // around them (filtering mixes neighbours in) and whole groups across; empty when nothing shows.
    // Without measurements, or when `rect` reaches past the picture, `rect` itself.
    TexelRect Visible(TexelRect rect) const;
    bool Measured() const { return width_ > 0; }
    // True when every texel of `rect` has alpha 255 (as far as the longest opaque run of each row tells;
    // false when not measured).
    bool Opaque(TexelRect rect) const;
    // The runs of groups that show in each row of `rect`, cut to `rect` and to at most `maxRun` texels each,
    // one texel high, appended to `out` (nothing when not measured or `rect` reaches past the picture).
    void ShowingRuns(TexelRect rect, int maxRun, std::vector<TexelRect>& out) const;

private:
    bool RowShows(int y, int firstGroup, int lastGroup) const;

    int width_ = 0, height_ = 0;
    int words_ = 0;  // 64-bit words per row
    std::vector<uint64_t> shows_;
    // Each row's longest run of opaque texels, [from, to).
    std::vector<int> opaqueFrom_, opaqueTo_;
};

}  // namespace corvx
