// The texture a cut-scene's pictures are shown through: a streaming SDL texture in the decoder's own
// planar YUV 4:2:0 form (IYUV), turned into colour where it is drawn. A 1280x720 picture takes 1.4 MB
// this way where RGBA took 3.7 MB (and again for each copy of it), and no colour conversion runs on the
// processor on the OpenGL driver.
#pragma once

#include <cstdint>
#include <span>

#include "platform/IVideoPlayer.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace corvx {

class SdlVideoFrameTexture : public IVideoFrameTexture {
public:
    // Frame sizes come from a video file: each side must be 1..MaxSide and the buffer is sized in 64 bits.
    static constexpr int MaxSide = 8192;

    // How the file's luma and colour differences turn into red, green and blue (video range).
    enum class Matrix { Bt601, Bt709 };

    // Raises std::length_error for a size outside the limits and std::runtime_error "Could not create a
    // <w>x<h> video frame surface." when SDL refuses the texture.
    SdlVideoFrameTexture(SDL_Renderer* renderer, int width, int height, Matrix matrix = Matrix::Bt601);
    ~SdlVideoFrameTexture() override;
    SdlVideoFrameTexture(const SdlVideoFrameTexture&) = delete;
    SdlVideoFrameTexture& operator=(const SdlVideoFrameTexture&) = delete;

    // Exactly FrameBytes(width, height) bytes: the Y plane (width x height), then the U and the V plane
    // ((width + 1) / 2 x (height + 1) / 2 each), rows without padding. Anything else raises
    // std::invalid_argument and keeps the previous frame. After Dispose raises std::logic_error.
    void Update(std::span<const uint8_t> planes);
    void Dispose() override;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Null once disposed.
    SDL_Texture* Texture() const { return texture_; }

    // The byte size of a frame's three planes, or -1 when the size is outside the limits.
    static int64_t FrameBytes(int width, int height);

private:
    SDL_Texture* texture_ = nullptr;
    int width_;
    int height_;
    int64_t frameBytes_;
};

}  // namespace corvx
