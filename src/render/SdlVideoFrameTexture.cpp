// Video frames: size-checked planar YUV pictures handed to a streaming texture.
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
    const int64_t chroma = int64_t{(width + 1) / 2} * int64_t{(height + 1) / 2};
    return int64_t{width} * int64_t{height} + 2 * chroma;
}

SdlVideoFrameTexture::SdlVideoFrameTexture(SDL_Renderer* renderer, int width, int height, Matrix matrix)
    : width_(width), height_(height), frameBytes_(FrameBytes(width, height)) {
    if (frameBytes_ < 0)
        throw std::length_error("A " + SizeText(width, height) + " video frame is outside the limits.");
    // The mode is the process's: only cut-scene pictures are YUV, and one plays at a time. The drivers
    // read it when the texture is made (OpenGL picks its shader) or when a picture is converted.
    SDL_SetYUVConversionMode(matrix == Matrix::Bt709 ? SDL_YUV_CONVERSION_BT709 : SDL_YUV_CONVERSION_BT601);
    texture_ = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_IYUV, SDL_TEXTUREACCESS_STREAMING,
                                            width, height)
                        : nullptr;
    if (!texture_)
        throw std::runtime_error("Could not create a " + SizeText(width, height) + " video frame surface.");
    // Video pictures are opaque.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
}

SdlVideoFrameTexture::~SdlVideoFrameTexture() {
    Dispose();
}

void SdlVideoFrameTexture::Update(std::span<const uint8_t> planes) {
    if (!texture_) throw std::logic_error("The video frame texture was disposed.");
    if (static_cast<int64_t>(planes.size()) != frameBytes_) {
        throw std::invalid_argument("planes: A " + SizeText(width_, height_) + " frame needs exactly " +
                                    std::to_string(frameBytes_) + " bytes, not " +
                                    std::to_string(planes.size()) + ".");
    }
    const int chromaWidth = (width_ + 1) / 2;
    const size_t lumaBytes = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    const size_t chromaBytes = static_cast<size_t>(chromaWidth) * static_cast<size_t>((height_ + 1) / 2);
    const uint8_t* y = planes.data();
    SDL_UpdateYUVTexture(texture_, nullptr, y, width_, y + lumaBytes, chromaWidth,
                         y + lumaBytes + chromaBytes, chromaWidth);
}

void SdlVideoFrameTexture::Dispose() {
    if (!texture_) return;
    SDL_DestroyTexture(texture_);
    texture_ = nullptr;
}

}  // namespace corvx
