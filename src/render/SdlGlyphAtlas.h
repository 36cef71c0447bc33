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
    static constexpr int Size = 1024;  // pixels per side

    struct Slot {
        int width = 0, height = 0, left = 0, top = 0;  // the glyph bitmap's size and bearing, pixels
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    };

    // The slot of a glyph at a pixel size, rasterising it on first use. Null when the glyph cannot be
    // rendered or is larger than the atlas. When the atlas is full it starts over: `restarted` is then
    // set and every slot handed out earlier is void; `flushPending` runs first so that draws already
    // batched with the old contents reach the screen.
    const Slot* Find(SdlFontFace& face, unsigned glyph, int pixelSize, SDL_Renderer* renderer,
                     bool premultiplied, bool& restarted, const std::function<void()>& flushPending);
    // Null until the first glyph was placed.
    const std::shared_ptr<SdlTexture>& Texture() const { return texture_; }
    // Forgets the texture and every slot (device loss, disposal).
    void Drop();

private:
    using Key = std::tuple<const SdlFontFace*, unsigned, int>;

    std::shared_ptr<SdlTexture> texture_;
    SDL_Renderer* renderer_ = nullptr;
    bool premultiplied_ = false;
    std::map<Key, Slot> slots_;
    int shelfX_ = 0;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
};

}  // namespace corvx
