// Triangles drawn straight into 32-bit pixels on the CPU, for the software device: affine texture mapping
// with bilinear (or nearest) filtering, colours interpolated across each triangle, and the three ways a
// batch composes with what is there (copy, over, add) for straight-alpha pictures, clipped to a rectangle.
// It knows nothing of SDL: the backend hands it the window's pixels and a texture's.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace corvx {

// 32-bit pixels with 8-bit channels: red, green and blue at bits 16, 8 and 0 (`redLow` false, as SDL's
// ARGB8888 and RGB888) or at bits 0, 8 and 16 (`redLow` true, as ABGR8888); alpha, if any, at bit 24.
struct RasterPixels {
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;  // bytes from one row to the next
    bool redLow = false;
};

// One corner of a triangle: its place in pixels of the target, a straight-alpha colour that multiplies the
// picture, and its normalised texture coordinate.
struct RasterVertex {
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
};

// Copy replaces the covered pixels (alpha is not used to mix); Over mixes by alpha; Add adds the colour
// times its alpha, saturating.
enum class RasterBlend { Copy, Over, Add };

enum class RasterFilter { Nearest, Bilinear };

// A rectangle of pixels, right and bottom excluded.
struct RasterClip {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// A rectangle by its corner and size.
struct RasterRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Which ways a blitted rectangle is turned over: `x` reverses its columns, `y` its rows.
struct RasterMirror {
    bool x = false, y = false;
};

// A straight-alpha colour.
struct RasterColor {
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

// Pictures the rasteriser prepared for turned, magnified draws (premultiplied and in the target's byte
// order), kept from one draw to the next, so that a picture drawn that way in every frame (the menus'
// turning shadow) is prepared once and not in every frame. Each is kept with a copy of the texels it was
// made from and is used only while the picture still holds exactly those texels: a picture written since
// is prepared anew. One object may serve several drawing threads at once.
class RasterPreparedPictures {
public:
    // Pictures kept at most; the least recently used goes first.
    static constexpr size_t kMaxKept = 2;

    struct Picture {
        int width = 0, height = 0;
        bool swap = false;               // red and blue exchanged
        std::vector<uint32_t> source;    // the texels it was made from, row after row
        std::vector<uint32_t> prepared;  // the same size
    };

    // The picture prepared from these texels (`width` x `height`, rows `pitch` bytes apart) with red and
    // blue exchanged when `swap`: the one kept when its texels are the same, else made and kept.
    std::shared_ptr<const Picture> Prepared(const uint8_t* pixels, int64_t pitch, int width, int height,
                                            bool swap);
    // A round of draws during which no picture's texels are written (one draw split between threads):
    // while it is open, a kept picture found to hold the same texels once in it, at the same address, is
    // not compared with them again. Outside a round every call compares.
    void BeginRound();
    void EndRound();
    void Clear();

private:
    struct Kept {
        std::shared_ptr<const Picture> picture;
        const uint8_t* pixels = nullptr;  // where its texels were last found the same
        int64_t pitch = 0;
        uint64_t round = 0;  // in which round
    };
    std::mutex mutex_;
    std::vector<Kept> kept_;  // most recently used last
    uint64_t round_ = 0;
    bool roundOpen_ = false;
};

class SoftwareRasterizer {
public:
    // The largest texture side the sampler addresses (its coordinates are 16.16 fixed point).
    static constexpr int kMaxTextureSide = 16384;

    // Draws every whole triangle of `vertices` (three vertices each) in order into `target`, clipped to
    // `clip` and to the target. A pixel is covered when its centre lies inside a triangle; a centre on an
    // edge two triangles share belongs to exactly one of them, so a quad cut in two blends once everywhere.
    // With a texture, each pixel takes the picture at its centre (the texel grid's centres at half
    // coordinates, clamped at the borders) times the interpolated colour; filtering mixes colours
    // weighted by their alpha, so transparent texels never darken an edge. Without a texture the colour
    // alone is drawn. Triangles with a coordinate that is not finite are left out.
    // `kept`, when given, keeps the pictures prepared for turned, magnified draws for the next calls.
    static void DrawTriangles(const RasterPixels& target, const RasterPixels* texture,
                              std::span<const RasterVertex> vertices, RasterBlend blend, RasterFilter filter,
                              RasterClip clip, RasterPreparedPictures* kept = nullptr);

    // Copies the texels of `source` texel for pixel to the rectangle of the same size whose top-left pixel
    // is (x, y), times `color`, composed as DrawTriangles composes (an upright quad over exactly those
    // pixels draws the same). With `mirror`, the rectangle's columns and/or rows are taken in reverse order
    // (as a quad with those texture coordinates swapped draws it). Texels outside the texture and pixels
    // outside `clip` or the target are left out.
    static void Blit(const RasterPixels& target, const RasterPixels& texture, RasterRect source, int x, int y,
                     RasterColor color, RasterBlend blend, RasterClip clip, RasterMirror mirror = {});
};

}  // namespace corvx
