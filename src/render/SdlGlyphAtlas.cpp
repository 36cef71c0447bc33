// Shelf packing of glyph bitmaps into the atlas texture, one pixel of padding around each.
#include "render/SdlGlyphAtlas.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "render/SdlTexture.h"
#include "render/software/SoftwareTextureAccess.h"

namespace corvx {

void SdlGlyphAtlas::Drop() {
    texture_.reset();
    renderer_ = nullptr;
    slots_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
}

const SdlGlyphAtlas::Slot* SdlGlyphAtlas::Find(SdlFontFace& face, unsigned glyph, int pixelSize,
                                               SDL_Renderer* renderer, bool premultiplied, bool& restarted,
                                               const std::function<void()>& flushPending) {
    if (renderer != renderer_ || premultiplied != premultiplied_ || !texture_ || !texture_->Texture()) {
        Drop();
        SDL_Texture* texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, TextureAccessFor(renderer), Size, Size);
        if (!texture) return nullptr;
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        std::vector<uint8_t> clear(static_cast<size_t>(Size) * Size * 4, 0);
        if (!premultiplied) {
            for (size_t i = 0; i < clear.size(); i += 4) clear[i] = clear[i + 1] = clear[i + 2] = 255;
        }
        SDL_UpdateTexture(texture, nullptr, clear.data(), Size * 4);
        texture_ = std::make_shared<SdlTexture>(texture, Size, Size, 0);
        renderer_ = renderer;
        premultiplied_ = premultiplied;
    }
    const Key key{&face, glyph, pixelSize};
    if (auto it = slots_.find(key); it != slots_.end()) return &it->second;

    SdlFontFace::Bitmap bitmap;
    if (!face.Render(glyph, pixelSize, bitmap)) return nullptr;
    const int w = bitmap.width + 2, h = bitmap.height + 2;
    if (w > Size || h > Size) return nullptr;
    if (shelfX_ + w > Size) {
        shelfX_ = 0;
        shelfY_ += shelfHeight_;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h > Size) {
        if (flushPending) flushPending();
        slots_.clear();
        shelfX_ = shelfY_ = shelfHeight_ = 0;
        restarted = true;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4, 0);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        if (!premultiplied) pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
    }
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            const uint8_t coverage = bitmap.coverage[static_cast<size_t>(y) * bitmap.width + x];
            uint8_t* p = &pixels[(static_cast<size_t>(y + 1) * w + x + 1) * 4];
            if (premultiplied) p[0] = p[1] = p[2] = coverage;
            p[3] = coverage;
        }
    }
    const SDL_Rect area{shelfX_, shelfY_, w, h};
    SDL_UpdateTexture(texture_->Texture(), &area, pixels.data(), w * 4);
    Slot slot;
    slot.width = bitmap.width;
    slot.height = bitmap.height;
    slot.left = bitmap.left;
    slot.top = bitmap.top;
    slot.u0 = static_cast<float>(shelfX_ + 1) / Size;
    slot.v0 = static_cast<float>(shelfY_ + 1) / Size;
    slot.u1 = static_cast<float>(shelfX_ + 1 + bitmap.width) / Size;
    slot.v1 = static_cast<float>(shelfY_ + 1 + bitmap.height) / Size;
    shelfX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    return &slots_.emplace(key, slot).first->second;
}

}  // namespace corvx
