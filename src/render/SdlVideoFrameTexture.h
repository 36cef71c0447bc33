// The texture a cut-scene video decodes its frames into: an RGBA pixel buffer kept on the CPU and a
// streaming SDL texture that every accepted frame is copied to.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/IVideoPlayer.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace corvx {

class SdlVideoFrameTexture : public IVideoFrameTexture {
public:
    // Frame sizes come from a video file: each side must be 1..MaxSide and the buffer is sized in 64 bits.
    static constexpr int MaxSide = 8192;

    // Raises std::length_error for a size outside the limits and std::runtime_error "Could not create a
    // <w>x<h> video frame surface." when SDL refuses the texture.
    SdlVideoFrameTexture(SDL_Renderer* renderer, int width, int height);
    ~SdlVideoFrameTexture() override;
    SdlVideoFrameTexture(const SdlVideoFrameTexture&) = delete;
    SdlVideoFrameTexture& operator=(const SdlVideoFrameTexture&) = delete;

    // Exactly width × height × 4 bytes, red first; anything else raises std::invalid_argument and keeps
    // the previous frame. After Dispose raises std::logic_error.
    void Update(std::span<const uint8_t> pixels);
    void Dispose() override;

    int Width() const { return width_; }
    int Height() const { return height_; }
    std::span<const uint8_t> Pixels() const { return pixels_; }
    // Null once disposed.
    SDL_Texture* Texture() const { return texture_; }

    // The byte size of a frame, or -1 when the size is outside the limits.
    static int64_t FrameBytes(int width, int height);

private:
    std::vector<uint8_t> pixels_;
    SDL_Texture* texture_ = nullptr;
    int width_;
    int height_;
};

}  // namespace corvx
