// An uploaded SDL texture owned by the engine's Texture2D.
#include "render/SdlTexture.h"

#include <SDL.h>

namespace corvx {

SdlTexture::SdlTexture(SDL_Texture* texture, int width, int height, int32_t generation, bool opaque)
    : SdlTexture(texture, width, height, width, height, generation, opaque) {}

SdlTexture::SdlTexture(SDL_Texture* texture, int width, int height, int texelWidth, int texelHeight,
                       int32_t generation, bool opaque)
    : texture_(texture),
      width_(width),
      height_(height),
      texelWidth_(texelWidth),
      texelHeight_(texelHeight),
      generation_(generation),
      opaque_(opaque) {}

SdlTexture::~SdlTexture() {
    Dispose();
}

void SdlTexture::Dispose() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
}

void SdlTexture::Replace(SDL_Texture* texture, int texelWidth, int texelHeight, bool opaque) {
    Dispose();
    texture_ = texture;
    texelWidth_ = texelWidth;
    texelHeight_ = texelHeight;
    opaque_ = opaque;
    alpha_ = {};
    reaches_.clear();
    measured_ = 0;
}

void SdlTexture::SetAlpha(AlphaCoverage alpha) {
    alpha_ = std::move(alpha);
    reaches_.clear();
    measured_ = 0;
}

const RadialReach* SdlTexture::ReachAbout(const TexelBounds& bounds) const {
    for (const auto& [at, reach] : reaches_)
        if (at == bounds) return reach.get();
    // A picture drawn with ever new texture coordinates (a crop that grows) would be measured every frame.
    constexpr int kMostMeasured = 64;
    if (measured_ == kMostMeasured) return nullptr;
    ++measured_;
    constexpr size_t kKept = 8;
    if (reaches_.size() == kKept) reaches_.erase(reaches_.begin());
    reaches_.emplace_back(bounds, std::make_unique<const RadialReach>(
                                      RadialReach::Measure(alpha_, texelWidth_, texelHeight_, bounds)));
    return reaches_.back().second.get();
}

}  // namespace corvx
