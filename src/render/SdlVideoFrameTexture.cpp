// Video frames: size-checked 32-bit pictures handed to a texture, whole or a band of rows at a time.
#include "render/SdlVideoFrameTexture.h"

#include <SDL.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "render/opengl/FixedFunctionTexturing.h"

namespace corvx {

namespace {
std::string SizeText(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}
}  // namespace

// The -1 for a side outside 1 to MaxSide is what the constructor tests for. Both sides are widened
// to 64 bits before multiplying, so the product is not computed in int; 640 by 480 gives 640 * 480
// * 4 = 1228800.
int64_t SdlVideoFrameTexture::FrameBytes(int width, int height) {
    if (width < 1 || height < 1 || width > MaxSide || height > MaxSide) return -1;
    return int64_t{width} * int64_t{height} * 4;
}

// True for SDL's "software" driver alone; a null renderer or a failed query counts as false.
bool SdlVideoFrameTexture::ShowAtDrawnSize(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
           std::strcmp(info.name, "software") == 0;
}

SdlVideoFrameTexture::SdlVideoFrameTexture(SDL_Renderer* renderer, int width, int height, Access access)
    : renderer_(renderer),
      access_(access),
      width_(width),
      height_(height),
      frameBytes_(FrameBytes(width, height)) {
    // Checked before any texture exists, so throwing here leaves nothing to release.
    if (frameBytes_ < 0)
        throw std::length_error("A " + SizeText(width, height) + " video frame is outside the limits.");
    // SDL_LockTexture, which Write relies on, works on streaming textures only; bands go through
    // SDL_UpdateTexture, which a static texture takes as well.
    const int textureAccess = access == Access::Rows ? SDL_TEXTUREACCESS_STATIC : SDL_TEXTUREACCESS_STREAMING;
    texture_ = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, textureAccess, width, height)
                        : nullptr;
    if (!texture_)
        throw std::runtime_error("Could not create a " + SizeText(width, height) + " video frame surface.");
    // Video pictures are opaque.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    FixedFunctionTexturing::Restore(renderer_, texture_);
}

SdlVideoFrameTexture::~SdlVideoFrameTexture() {
    Dispose();
}

void SdlVideoFrameTexture::Update(std::span<const uint8_t> pixels) {
    if (!texture_) throw std::logic_error("The video frame texture was disposed.");
    if (access_ != Access::Whole) throw std::logic_error("The video frame texture is written by rows.");
    // SDL receives a bare pointer and reads height_ rows of width_ * 4 bytes from it, so a shorter
    // span would be read past its end.
    if (static_cast<int64_t>(pixels.size()) != frameBytes_) {
        throw std::invalid_argument("pixels: A " + SizeText(width_, height_) + " frame needs exactly " +
                                    std::to_string(frameBytes_) + " bytes, not " +
                                    std::to_string(pixels.size()) + ".");
    }
    SDL_UpdateTexture(texture_, nullptr, pixels.data(), width_ * 4);
    FixedFunctionTexturing::Restore(renderer_, texture_);
}

void SdlVideoFrameTexture::Write(const std::function<void(uint8_t* pixels, int pitch)>& write) {
    if (!texture_) throw std::logic_error("The video frame texture was disposed.");
    if (access_ != Access::Whole) throw std::logic_error("The video frame texture is written by rows.");
    // The callback must step from row to row by the pitch SDL reports, which may exceed width_ *
    // 4, and fill the whole picture, since locked memory need not hold the previous frame.
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0 || !pixels)
        throw std::runtime_error(std::string("Could not write the video frame: ") + SDL_GetError());
    try {
        write(static_cast<uint8_t*>(pixels), pitch);
    } catch (...) {
        // An exception from the callback must not leave the texture locked, so the normal ending
        // is repeated before it travels on.
        SDL_UnlockTexture(texture_);
        FixedFunctionTexturing::Restore(renderer_, texture_);
        throw;
    }
    SDL_UnlockTexture(texture_);
    FixedFunctionTexturing::Restore(renderer_, texture_);
}

void SdlVideoFrameTexture::WriteRows(int y, int rows, const uint8_t* pixels, int pitch) {
    if (!texture_) throw std::logic_error("The video frame texture was disposed.");
    if (access_ != Access::Rows) throw std::logic_error("The video frame texture is written whole.");
    // Subtracting instead of testing y + rows keeps a huge y from overflowing. With a height of
    // 480, 16 rows fit down to y = 464; more rows than the height make the right side negative,
    // which no y passes.
    if (!pixels || y < 0 || rows < 1 || y > height_ - rows || pitch < width_ * 4)
        throw std::invalid_argument("rows: " + std::to_string(rows) + " rows at " + std::to_string(y) +
                                    " do not fit a " + SizeText(width_, height_) + " frame.");
    // `pixels` points at the band's own first row, not at the frame's.
    const SDL_Rect band{0, y, width_, rows};
    if (SDL_UpdateTexture(texture_, &band, pixels, pitch) != 0)
        throw std::runtime_error(std::string("Could not write the video frame: ") + SDL_GetError());
    FixedFunctionTexturing::Restore(renderer_, texture_);
}

// May be called repeatedly, as the destructor does after an explicit call; the null texture makes
// later writes throw std::logic_error.
void SdlVideoFrameTexture::Dispose() {
    if (!texture_) return;
    SDL_DestroyTexture(texture_);
    texture_ = nullptr;
}

}  // namespace corvx
