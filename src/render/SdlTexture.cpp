// An uploaded SDL texture owned by the engine's Texture2D.
#include "render/SdlTexture.h"

#include <SDL.h>

namespace corvx {

SdlTexture::SdlTexture(SDL_Texture* texture, int width, int height, int32_t generation, bool opaque)
    : texture_(texture), width_(width), height_(height), generation_(generation), opaque_(opaque) {}

SdlTexture::~SdlTexture() {
    Dispose();
}

void SdlTexture::Dispose() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
}

}  // namespace corvx
