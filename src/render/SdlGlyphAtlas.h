// Rasterised glyphs packed in shelves into one texture; coverage is stored as white with alpha.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <tuple>

#include "render/SdlFontFace.h"

struct SDL_Renderer;

namespace corvx {

class SdlTexture;

// An outline around a glyph: what the glyph drawn at eight offsets `QuarterPixels` / 4 pixels around
// its place covers together (and the glyph's own place too when `WithGlyph`). Drawn once in one
// colour it looks as the eight (or nine) copies blended one over another, for an eighth of the pixels.
struct GlyphOutline {
    int QuarterPixels = -1;  // below 0: the glyph itself
    bool WithGlyph = false;
    bool operator<(const GlyphOutline& other) const {
        return std::tie(QuarterPixels, WithGlyph) < std::tie(other.QuarterPixels, other.WithGlyph);
    }
};

class SdlGlyphAtlas {
public:
    // Pixels per side: a new atlas starts at FirstSize, which holds the text of most screens, and doubles
    // when full up to MaxSize, so a screen with little text keeps a small texture.
    static constexpr int FirstSize = 512;
    static constexpr int MaxSize = 1024;

    struct Slot {
        int width = 0, height = 0, left = 0, top = 0;  // the glyph bitmap's size and bearing, pixels
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    };

    // The slot of a glyph at a pixel size (or of its outline), rasterising it on first use. Null when the
    // glyph cannot be rendered or is larger than MaxSize. When the atlas is full it starts over, twice as
    // large while it is smaller than MaxSize: `restarted` is then set and every slot handed out earlier is
    // void (the texture may be another one); `flushPending` runs first so that draws already batched with
    // the old contents reach the screen.
    const Slot* Find(SdlFontFace& face, unsigned glyph, int pixelSize, SDL_Renderer* renderer,
                     bool premultiplied, bool& restarted, const std::function<void()>& flushPending,
                     GlyphOutline outline = {});
    // The coverage of `outline` around a glyph's bitmap: every pixel of the result takes
    // 1 - (1 - c1)(1 - c2)...(1 - c8), ck the glyph's coverage (sampled between its pixels) at that pixel
    // less the k-th offset, the offsets at eighths of a turn; the result is larger by the radius and a
    // pixel on every side, its bearing moved to match.
    static SdlFontFace::Bitmap Outlined(const SdlFontFace::Bitmap& glyph, GlyphOutline outline);
    // Null until the first glyph was placed.
    const std::shared_ptr<SdlTexture>& Texture() const { return texture_; }
    // Forgets the texture and every slot (device loss, disposal); the next atlas starts at FirstSize.
    void Drop();
    // The side of the current texture in pixels.
    int Size() const { return size_; }

private:
    // Makes an empty texture of `size` pixels per side in place of the current one; false when SDL cannot.
    bool Create(SDL_Renderer* renderer, bool premultiplied, int size);
    // The pixels an outline adds on every side of its glyph: the radius, rounded up, and one more.
    static int OutlinePad(GlyphOutline outline);

    using Key = std::tuple<const SdlFontFace*, unsigned, int, GlyphOutline>;

    std::shared_ptr<SdlTexture> texture_;
    SDL_Renderer* renderer_ = nullptr;
    bool premultiplied_ = false;
    std::map<Key, Slot> slots_;
    int shelfX_ = 0;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
    int size_ = FirstSize;
};

}  // namespace corvx
