// An uploaded SDL texture owned by the engine's Texture2D.
#include "render/SdlTexture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/TurnedAlike.h"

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
    ++revision_;
    alpha_ = {};
    fans_.clear();
    measured_ = 0;
    turnChecks_.clear();
    turnsMeasured_ = 0;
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

bool SdlTexture::TurnedAlikeAbout(const TexelBounds& bounds, const uint32_t* pixels, int64_t pitch) const {
    // The whole texels under the bounds.
    const int x0 = std::max(0, static_cast<int>(std::floor(bounds.x0))),
              y0 = std::max(0, static_cast<int>(std::floor(bounds.y0)));
    const int x1 = std::min(texelWidth_, static_cast<int>(std::ceil(bounds.x1))),
              y1 = std::min(texelHeight_, static_cast<int>(std::ceil(bounds.y1)));
    if (!pixels || x1 - x0 < 2 || y1 - y0 < 2) return false;
    const size_t rowTexels = static_cast<size_t>(x1 - x0);
    const auto row = [&](int y) { return pixels + static_cast<int64_t>(y) * pitch + x0; };
    const auto same = [&](const std::vector<uint32_t>& kept) {
        for (int y = y0; y < y1; ++y)
            if (std::memcmp(row(y), kept.data() + static_cast<size_t>(y - y0) * rowTexels, rowTexels * 4) !=
                0)
                return false;
        return true;
    };
    // A picture found unlike is known by a few texels spread over it: should it change (the rest of a
    // picture uploaded in parts arrives), those most likely change too; if not, it is drawn turned, as it is.
    const auto spread = [&] {
        std::vector<uint32_t> few;
        for (int j = 0; j < 8; ++j)
            for (int i = 0; i < 8; ++i) few.push_back(row(y0 + (y1 - y0 - 1) * j / 7)[(x1 - x0 - 1) * i / 7]);
        return few;
    };
    for (auto it = turnChecks_.begin(); it != turnChecks_.end(); ++it) {
        if (!(it->bounds == bounds)) continue;
        if (it->alike ? same(it->texels) : it->texels == spread()) return it->alike;
        turnChecks_.erase(it);
        break;
    }
    // A picture drawn about ever new bounds (a crop that grows) would be measured every frame.
    constexpr int kMostMeasured = 16;
    if (turnsMeasured_ == kMostMeasured) return false;
    ++turnsMeasured_;
    TurnCheck check{bounds,
                    TurnedAlike::Measure(row(y0), pitch, x1 - x0, y1 - y0, (bounds.x0 + bounds.x1) / 2.0 - x0,
                                         (bounds.y0 + bounds.y1) / 2.0 - y0),
                    {}};
    if (check.alike) {
        check.texels.resize(rowTexels * static_cast<size_t>(y1 - y0));
        for (int y = y0; y < y1; ++y)
            std::memcpy(check.texels.data() + static_cast<size_t>(y - y0) * rowTexels, row(y), rowTexels * 4);
    } else {
        check.texels = spread();
    }
    constexpr size_t kKept = 4;
    if (turnChecks_.size() == kKept) turnChecks_.pop_front();
    turnChecks_.push_back(std::move(check));
    return turnChecks_.back().alike;
}

}  // namespace corvx
