// The texture a cut-scene's pictures are shown through: a streaming SDL texture of 32-bit pixels (ARGB8888,
// B G R A in memory) at the size the picture is shown. The player's scaler converts and scales each
// picture once, straight into it, so that drawing it is a plain copy on every driver: no colour
// conversion and no per-pixel filtering in the software rasteriser.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "platform/IVideoPlayer.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace corvx {

class SdlVideoFrameTexture : public IVideoFrameTexture {
public:
    // Frame sizes come from a video file and the window: each side must be 1..MaxSide and the buffer is
    // sized in 64 bits.
    static constexpr int MaxSide = 8192;

    // Raises std::length_error for a size outside the limits and std::runtime_error "Could not create a
    // <w>x<h> video frame surface." when SDL refuses the texture.
    SdlVideoFrameTexture(SDL_Renderer* renderer, int width, int height);
    ~SdlVideoFrameTexture() override;
    SdlVideoFrameTexture(const SdlVideoFrameTexture&) = delete;
    SdlVideoFrameTexture& operator=(const SdlVideoFrameTexture&) = delete;

    // Exactly FrameBytes(width, height) bytes of ARGB8888 pixels, rows without padding. Anything else
    // raises std::invalid_argument and keeps the previous frame. After Dispose raises std::logic_error.
    void Update(std::span<const uint8_t> pixels);
    // Lets `write` fill the texture's own pixels (Width x Height ARGB8888 rows, `pitch` bytes apart): on
    // the software driver these are the pixels drawn, with no copy between. After Dispose raises
    // std::logic_error; a texture SDL cannot lock raises std::runtime_error.
    void Write(const std::function<void(uint8_t* pixels, int pitch)>& write);
    void Dispose() override;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Null once disposed.
    SDL_Texture* Texture() const { return texture_; }

    // The byte size of a frame's pixels, or -1 when the size is outside the limits.
    static int64_t FrameBytes(int width, int height);
    // Whether `renderer` draws on the processors (SDL's "software" driver): there pictures are best made at
    // the size they are shown, so that drawing them is a plain copy; a graphics driver scales them itself,
    // and a picture of the movie's own size takes less memory.
    static bool ShowAtDrawnSize(SDL_Renderer* renderer);

private:
    SDL_Texture* texture_ = nullptr;
    int width_;
    int height_;
    int64_t frameBytes_;
};

}  // namespace corvx
