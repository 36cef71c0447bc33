// Video frames: a size-checked CPU buffer mirrored into a streaming texture.
#include "render/SdlVideoFrameTexture.h"

#include <SDL.h>

#include <stdexcept>
#include <string>

namespace corvx {

namespace {
std::string SizeText(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}
}  // namespace

int64_t SdlVideoFrameTexture::FrameBytes(int width, int height) {
    if (width < 1 || height < 1 || width > MaxSide || height > MaxSide) return -1;
    return int64_t{width} * int64_t{height} * 4;
}

SdlVideoFrameTexture::SdlVideoFrameTexture(SDL_Renderer* renderer, int width, int height)
    : width_(width), height_(height) {
    const int64_t bytes = FrameBytes(width, height);
    if (bytes < 0)
        throw std::length_error("A " + SizeText(width, height) + " video frame is outside the limits.");
    pixels_.assign(static_cast<size_t>(bytes), 0);
    texture_ = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING,
                                            width, height)
                        : nullptr;
    if (!texture_) {
        pixels_.clear();
        pixels_.shrink_to_fit();
        throw std::runtime_error("Could not create a " + SizeText(width, height) + " video frame surface.");
    }
    // Video pictures are opaque: the alpha bytes are ignored.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
}

SdlVideoFrameTexture::~SdlVideoFrameTexture() {
    Dispose();
}

void SdlVideoFrameTexture::Update(std::span<const uint8_t> pixels) {
    if (!texture_) throw std::logic_error("The video frame texture was disposed.");
    if (pixels.size() != pixels_.size()) {
        throw std::invalid_argument("pixels: A " + SizeText(width_, height_) + " frame needs exactly " +
                                    std::to_string(pixels_.size()) + " bytes, not " +
                                    std::to_string(pixels.size()) + ".");
    }
    std::copy(pixels.begin(), pixels.end(), pixels_.begin());
    SDL_UpdateTexture(texture_, nullptr, pixels_.data(), width_ * 4);
}

void SdlVideoFrameTexture::Dispose() {
    if (!texture_) return;
    SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    pixels_.clear();
    pixels_.shrink_to_fit();
}

}  // namespace corvx
