// The platform texture behind Texture2D: one SDL texture with its pixel size and device generation.
#pragma once

#include <cstdint>

#include "platform/ITextureHandle.h"

struct SDL_Texture;

namespace corvx {

class SdlTexture : public ITextureHandle {
public:
    // Takes ownership of the texture. Generation 0 means untracked (never stale).
    SdlTexture(SDL_Texture* texture, int width, int height, int32_t generation);
    ~SdlTexture() override;
    SdlTexture(const SdlTexture&) = delete;
    SdlTexture& operator=(const SdlTexture&) = delete;

    void Dispose() override;

    // Null once disposed.
    SDL_Texture* Texture() const { return texture_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int32_t Generation() const { return generation_; }

private:
    SDL_Texture* texture_;
    int width_;
    int height_;
    int32_t generation_;
};

}  // namespace corvx
