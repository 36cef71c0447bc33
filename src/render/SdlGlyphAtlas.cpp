// Shelf packing of glyph bitmaps into the atlas texture, one pixel of padding around each.
#include "render/SdlGlyphAtlas.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "render/SdlTexture.h"
#include "render/opengl/FixedFunctionTexturing.h"
#include "render/software/SoftwareTextureAccess.h"

namespace corvx {

// Turns a font face, glyph number and pixel size into a rectangle of one shared texture. Find
// first makes sure the texture suits the renderer and alpha form, then answers from the slots.
// Otherwise the face renders the glyph, Outlined may widen it, and the result is uploaded at the
// shelf position, which then moves right. Shelves fill left to right and stack downwards. When no
// room is left the pending draws are flushed before Create or a reset empties the atlas, so a
// caller must look up its earlier slots again.
void SdlGlyphAtlas::Drop() {
    texture_.reset();
    renderer_ = nullptr;
    slots_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    size_ = FirstSize;
}

bool SdlGlyphAtlas::Create(SDL_Renderer* renderer, bool premultiplied, int size) {
    Drop();
    // White (or grey, premultiplied) with the coverage as alpha reads the same in either order of red and
    // blue: the window's order, so that the game's own drawing copies glyphs without exchanging them.
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, TextureAccessFor(renderer), size, size);
    // Drop has already run, so a failure leaves no texture and the next Find tries again at
    // FirstSize.
    if (!texture) return false;
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    std::vector<uint8_t> clear(static_cast<size_t>(size) * size * 4, 0);
    // With straight alpha the empty texels are white too, so linear filtering at a glyph's edge
    // fades the alpha without darkening the colour. Premultiplied texels stay all zero.
    if (!premultiplied) {
        for (size_t i = 0; i < clear.size(); i += 4) clear[i] = clear[i + 1] = clear[i + 2] = 255;
    }
    SDL_UpdateTexture(texture, nullptr, clear.data(), size * 4);
    FixedFunctionTexturing::Restore(renderer, texture);
    texture_ = std::make_shared<SdlTexture>(texture, size, size, 0);
    texture_->SetTracksTexels();
    renderer_ = renderer;
    premultiplied_ = premultiplied;
    size_ = size;
    return true;
}

// Adding 3 before the division rounds up: 5 quarters (1.25 pixels) give 8 / 4 = 2, and the extra
// pixel makes 3.
int SdlGlyphAtlas::OutlinePad(GlyphOutline outline) {
    return (std::max(0, outline.QuarterPixels) + 3) / 4 + 1;
}

SdlFontFace::Bitmap SdlGlyphAtlas::Outlined(const SdlFontFace::Bitmap& glyph, GlyphOutline outline) {
    const float radius = static_cast<float>(std::max(0, outline.QuarterPixels)) / 4;
    const int pad = OutlinePad(outline);
    SdlFontFace::Bitmap out;
    out.width = glyph.width + 2 * pad;
    out.height = glyph.height + 2 * pad;
    out.left = glyph.left - pad;
    // `top` counts rows above the baseline, so it grows by the padding while `left` shrinks; the
    // glyph stays where it was.
    out.top = glyph.top + pad;
    out.coverage.assign(static_cast<size_t>(out.width) * out.height, 0);
    const auto at = [&glyph](int x, int y) -> float {
        if (x < 0 || y < 0 || x >= glyph.width || y >= glyph.height) return 0;
        return glyph.coverage[static_cast<size_t>(y) * glyph.width + x] / 255.0f;
    };
    // Between pixels the coverage mixes the four around, as the filtered texture does.
    const auto sample = [&at](float x, float y) {
        // Floor, not a plain cast, keeps the weights right left of and above the bitmap: -0.25
        // gives cell -1 with weight 0.75, where a cast would give cell 0 with weight -0.25.
        const float fx = std::floor(x), fy = std::floor(y);
        const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
        const float tx = x - fx, ty = y - fy;
        return (at(ix, iy) * (1 - tx) + at(ix + 1, iy) * tx) * (1 - ty) +
               (at(ix, iy + 1) * (1 - tx) + at(ix + 1, iy + 1) * tx) * ty;
    };
    std::vector<std::pair<float, float>> offsets;
    for (int k = 0; k < 8; ++k) {
        const float angle = static_cast<float>(k) * 0.785398f;
        offsets.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
    }
    if (outline.WithGlyph) offsets.emplace_back(0.0f, 0.0f);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // The share of the pixel still uncovered. Two samples of 0.5 leave 0.25, so 0.75 is
            // covered and stored as 191.
            float clear = 1;
            for (const auto& [dx, dy] : offsets)
                clear *= 1 - sample(static_cast<float>(x - pad) - dx, static_cast<float>(y - pad) - dy);
            out.coverage[static_cast<size_t>(y) * out.width + x] =
                static_cast<unsigned char>(std::lround(std::clamp(1 - clear, 0.0f, 1.0f) * 255));
        }
    return out;
}

const SdlGlyphAtlas::Slot* SdlGlyphAtlas::Find(SdlFontFace& face, unsigned glyph, int pixelSize,
                                               SDL_Renderer* renderer, bool premultiplied, bool& restarted,
                                               const std::function<void()>& flushPending,
                                               GlyphOutline outline) {
    if (renderer != renderer_ || premultiplied != premultiplied_ || !texture_ || !texture_->Texture()) {
        if (!Create(renderer, premultiplied, FirstSize)) return nullptr;
    }
    // Negative widths all mean the plain glyph; reducing them to the default gives them one key
    // and one slot.
    if (outline.QuarterPixels < 0) outline = {};
    const Key key{&face, glyph, pixelSize, outline};
    // Map nodes do not move on insertion, so a returned pointer holds until the slots are cleared.
    if (auto it = slots_.find(key); it != slots_.end()) return &it->second;

    SdlFontFace::Bitmap bitmap;
    if (!face.Render(glyph, pixelSize, bitmap)) return nullptr;
    // An empty bitmap, such as a space, has nothing to outline but still gets a slot, so it is
    // rendered only once.
    if (outline.QuarterPixels >= 0 && bitmap.width > 0 && bitmap.height > 0) {
        // An outline wider than any atlas is not worked out only to be refused.
        const int pad = OutlinePad(outline);
        if (bitmap.width + 2 * pad + 2 > MaxSize || bitmap.height + 2 * pad + 2 > MaxSize) return nullptr;
        bitmap = Outlined(bitmap, outline);
    }
    // One transparent pixel on each side keeps linear filtering from picking up a neighbouring
    // glyph.
    const int w = bitmap.width + 2, h = bitmap.height + 2;
    if (w > MaxSize || h > MaxSize) return nullptr;
    // The next shelf starts below the tallest glyph of this one. At side 512 with shelfX_ 500, a
    // width of 20 would reach 520 and so wraps.
    if (shelfX_ + w > size_) {
        shelfX_ = 0;
        shelfY_ += shelfHeight_;
        shelfHeight_ = 0;
    }
    // The width is tested again because a fresh shelf does not help a glyph wider than the whole
    // texture.
    if (shelfY_ + h > size_ || w > size_) {
        if (flushPending) flushPending();
        restarted = true;
        if (size_ < MaxSize) {
            // A larger texture, started empty: the slots of the old one go with it.
            int size = size_ * 2;
            while (size < MaxSize && (w > size || h > size)) size *= 2;
            if (!Create(renderer, premultiplied, std::min(size, MaxSize))) return nullptr;
        } else {
            // At full size the texture is kept, and its old texels are overwritten as new glyphs
            // arrive.
            slots_.clear();
            shelfX_ = shelfY_ = shelfHeight_ = 0;
        }
    }
    // The upload includes the padding, so leftovers from before a reset cannot touch the new
    // glyph's edges.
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
    texture_->NoteTexelsWritten();
    FixedFunctionTexturing::Restore(renderer_, texture_->Texture());
    Slot slot;
    slot.width = bitmap.width;
    slot.height = bitmap.height;
    slot.left = bitmap.left;
    slot.top = bitmap.top;
    const auto side = static_cast<float>(size_);
    // Texture coordinates leave out the padding: a glyph 10 wide at shelfX_ 0 in a 512 atlas spans
    // 1/512 to 11/512.
    slot.u0 = static_cast<float>(shelfX_ + 1) / side;
    slot.v0 = static_cast<float>(shelfY_ + 1) / side;
    slot.u1 = static_cast<float>(shelfX_ + 1 + bitmap.width) / side;
    slot.v1 = static_cast<float>(shelfY_ + 1 + bitmap.height) / side;
    // The position advances by the padded width, and the shelf grows to its tallest entry.
    shelfX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    return &slots_.emplace(key, slot).first->second;
}

}  // namespace corvx
