// The texture a cut-scene's pictures are shown through: an SDL texture of 32-bit pixels (ARGB8888, B G R A
// in memory). Where the renderer draws on the processors, a streaming texture at the size the picture is
// shown: the player's scaler converts and scales each picture once, straight into it, so that drawing it
// is a plain copy (no colour conversion and no per-pixel filtering in the software rasteriser). On a
// graphics driver, a static texture at the movie's own size, written a few rows at a time: a streaming
// texture there keeps a copy of the whole picture beside the driver's.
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

    // How the texture is written.
    enum class Access {
        Whole,  // streaming: Update or Write
        Rows,   // static: WriteRows, a band at a time
    };

    // Raises std::length_error for a size outside the limits and std::runtime_error "Could not create a
    // <w>x<h> video frame surface." when SDL refuses the texture.
    SdlVideoFrameTexture(SDL_Renderer* renderer, int width, int height, Access access = Access::Whole);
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
    // A Rows texture's rows `y` to `y + rows - 1` from `pixels` (Width pixels a row, rows `pitch` bytes
    // apart). A band outside the texture or a short pitch raises std::invalid_argument; a Whole texture or
    // one disposed std::logic_error; a band SDL refuses std::runtime_error.
    void WriteRows(int y, int rows, const uint8_t* pixels, int pitch);
    void Dispose() override;

    int Width() const { return width_; }
    int Height() const { return height_; }
    Access GetAccess() const { return access_; }
    // Null once disposed.
    SDL_Texture* Texture() const { return texture_; }

    // The byte size of a frame's pixels, or -1 when the size is outside the limits.
    static int64_t FrameBytes(int width, int height);
    // Whether `renderer` draws on the processors (SDL's "software" driver): there pictures are best made at
    // the size they are shown, so that drawing them is a plain copy; a graphics driver scales them itself,
    // and a picture of the movie's own size takes less memory.
    static bool ShowAtDrawnSize(SDL_Renderer* renderer);

private:
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    Access access_;
    int width_;
    int height_;
    int64_t frameBytes_;
};

}  // namespace corvx
