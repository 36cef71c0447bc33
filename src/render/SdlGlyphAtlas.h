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

    // The slot of a glyph at a pixel size, rasterising it on first use. Null when the glyph cannot be
    // rendered or is larger than MaxSize. When the atlas is full it starts over, twice as large while it
    // is smaller than MaxSize: `restarted` is then set and every slot handed out earlier is void (the
    // texture may be another one); `flushPending` runs first so that draws already batched with the old
    // contents reach the screen.
    const Slot* Find(SdlFontFace& face, unsigned glyph, int pixelSize, SDL_Renderer* renderer,
                     bool premultiplied, bool& restarted, const std::function<void()>& flushPending);
    // Null until the first glyph was placed.
    const std::shared_ptr<SdlTexture>& Texture() const { return texture_; }
    // Forgets the texture and every slot (device loss, disposal); the next atlas starts at FirstSize.
    void Drop();
    // The side of the current texture in pixels.
    int Size() const { return size_; }

private:
    // Makes an empty texture of `size` pixels per side in place of the current one; false when SDL cannot.
    bool Create(SDL_Renderer* renderer, bool premultiplied, int size);

    using Key = std::tuple<const SdlFontFace*, unsigned, int>;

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
