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
    fans_.clear();
    measured_ = 0;
}

void SdlTexture::SetAlpha(AlphaCoverage alpha) {
    alpha_ = std::move(alpha);
    fans_.clear();
    measured_ = 0;
}

const std::vector<FanPoint>* SdlTexture::FanAbout(const TexelBounds& bounds) const {
    for (const auto& [at, fan] : fans_)
        if (at == bounds) return &fan;
    // A picture drawn with ever new texture coordinates (a crop that grows) would be measured every frame.
    constexpr int kMostMeasured = 64;
    if (measured_ == kMostMeasured) return nullptr;
    ++measured_;
    constexpr size_t kKept = 8;
    if (fans_.size() == kKept) fans_.pop_front();
    fans_.emplace_back(
        bounds, TurnedPictureFan(RadialReach::Measure(alpha_, texelWidth_, texelHeight_, bounds), bounds));
    return &fans_.back().second;
}

}  // namespace corvx
