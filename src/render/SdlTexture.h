// The platform texture behind Texture2D: one SDL texture with its pixel size and device generation.
#pragma once

#include <cstdint>

#include "platform/ITextureHandle.h"

struct SDL_Texture;

namespace corvx {

class SdlTexture : public ITextureHandle {
public:
    // Takes ownership of the texture. Generation 0 means untracked (never stale). `opaque`: every
    // pixel's alpha is 255, so drawing it over anything in an opaque colour replaces what is there.
    SdlTexture(SDL_Texture* texture, int width, int height, int32_t generation, bool opaque = false);
    ~SdlTexture() override;
    SdlTexture(const SdlTexture&) = delete;
    SdlTexture& operator=(const SdlTexture&) = delete;

    void Dispose() override;

    // Null once disposed.
    SDL_Texture* Texture() const { return texture_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int32_t Generation() const { return generation_; }
    bool Opaque() const { return opaque_; }

private:
    SDL_Texture* texture_;
    int width_;
    int height_;
    int32_t generation_;
    bool opaque_;
};

}  // namespace corvx
