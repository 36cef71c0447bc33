// Window, renderer, frame and read-back handling common to every device kind.
#include "render/SdlGraphicsDevice.h"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>

#include "render/SdlRenderDevice.h"

namespace corvx {

// Owns the window and SDL renderer that a concrete device draws with, and guards their use by
// thread, disposal and device loss. CreateWindow must come before CreateRenderer, and each
// registers its release with the lifetime, which both Dispose and the destructor run. AcquireFrame
// then notes size changes and targets the window, and Present shows the result. MarkLost only
// records a reason; the exception is raised later, from the frame calls.
SdlGraphicsDevice::SdlGraphicsDevice() : owner_(std::this_thread::get_id()) {}

// Unlike Dispose this makes no thread check, and it swallows what a release throws, since an
// exception leaving a destructor ends the program.
SdlGraphicsDevice::~SdlGraphicsDevice() {
    if (disposed_) return;
    disposed_ = true;
    try {
        lifetime_.Dispose();
    } catch (...) {
    }
}

void SdlGraphicsDevice::CheckThread() const {
    if (disposed_) throw std::logic_error("The graphics device is disposed.");
    if (std::this_thread::get_id() != owner_)
        throw std::logic_error("SDL graphics must run on the main thread.");
}

void SdlGraphicsDevice::CreateWindow(uint32_t flags) {
    CheckThread();
    window_ = SDL_CreateWindow("Corvanta", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 600,
                               flags | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) throw std::runtime_error(SDL_GetError());
    SDL_Window* window = window_;
    // The release holds its own copy of the pointer, so it destroys exactly this window and clears
    // the member only if that still refers to it.
    lifetime_.Own([this, window] {
        SDL_DestroyWindow(window);
        if (window_ == window) window_ = nullptr;
    });
}

void SdlGraphicsDevice::CreateRenderer(const std::string& driver) {
    CheckThread();
    const int index = SdlRenderDevice::DriverIndex(driver);
    if (index < 0) throw std::runtime_error("SDL has no render driver named '" + driver + "'.");
    renderer_ = SdlRenderDevice::OpenRenderer(window_, index, driver);
    if (!renderer_) throw std::runtime_error(SDL_GetError());
    SDL_Renderer* renderer = renderer_;
    lifetime_.Own([this, renderer] {
        SDL_DestroyRenderer(renderer);
        if (renderer_ == renderer) renderer_ = nullptr;
    });
    customBlend_ = SdlRenderDevice::ProbeCustomBlend(renderer_);
    // Recording the size now means the first AcquireFrame calls Resize only if the window has
    // changed since.
    GetDrawableSize(width_, height_);
}

// The sides are written even when the result is false for a minimised window; without a window
// both are 0.
bool SdlGraphicsDevice::GetDrawableSize(int& width, int& height) const {
    CheckThread();
    width = height = 0;
    if (!window_) return false;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    if (width < 1 || height < 1) return false;
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) == 0;
}

bool SdlGraphicsDevice::AcquireFrame() {
    int width = 0, height = 0;
    // A window that cannot be drawn to returns false before the loss check, so a lost device is
    // reported only once there is something to draw on.
    if (!renderer_ || !GetDrawableSize(width, height)) return false;
    ThrowIfLost();
    if (width != width_ || height != height_) {
        // The new size is stored before Resize so that an override reads it from Width and Height.
        width_ = width;
        height_ = height;
        Resize();
    }
    // The frame's surface is the window's own target.
    SDL_SetRenderTarget(renderer_, nullptr);
    return true;
}

void SdlGraphicsDevice::Present() {
    CheckThread();
    ThrowIfLost();
    SDL_RenderPresent(renderer_);
}

// The clip rectangle, blend mode and draw colour stay changed afterwards, so later drawing must
// set its own.
void SdlGraphicsDevice::Clear(uint32_t argb) {
    CheckThread();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    // Each cast keeps the low byte of the shifted value: 0xFF102030 gives red 0x10, green 0x20,
    // blue 0x30 and alpha 0xFF.
    SDL_SetRenderDrawColor(renderer_, static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                           static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24));
    SDL_RenderClear(renderer_);
}

void SdlGraphicsDevice::Flush() {
    CheckThread();
    SDL_RenderFlush(renderer_);
    ThrowIfLost();
}

DecodedImage SdlGraphicsDevice::ReadPixels() {
    CheckThread();
    DecodedImage image;
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width < 1 || height < 1)
        throw std::runtime_error("GPU readback failed.");
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(image.Bytes()));
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, nullptr);
    // On a little-endian machine ABGR8888 lies in memory as R, G, B, A, the order the image
    // expects; rows are packed without gaps.
    const int result =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, image.rgba.data(), width * 4);
    // The caller's target is put back before the result is checked, so a failed read does not
    // leave drawing redirected.
    SDL_SetRenderTarget(renderer_, target);
    if (result != 0) throw std::runtime_error("GPU readback failed.");
    return image;
}

uint32_t SdlGraphicsDevice::ReadPixel(int x, int y) {
    CheckThread();
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width < 1 || height < 1)
        throw std::runtime_error("GPU readback failed.");
    // With a width of 800, x = 900 reads column 799 and x = -5 reads column 0. The size check
    // above keeps the upper bound from falling below 0.
    const SDL_Rect pixel{std::clamp(x, 0, width - 1), std::clamp(y, 0, height - 1), 1, 1};
    uint32_t argb = 0;
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, nullptr);
    const int result = SDL_RenderReadPixels(renderer_, &pixel, SDL_PIXELFORMAT_ARGB8888, &argb, 4);
    SDL_SetRenderTarget(renderer_, target);
    if (result != 0) throw std::runtime_error("GPU readback failed.");
    return argb;
}

void SdlGraphicsDevice::MarkLost(std::string reason) {
    // An empty reason would read as "not lost", so a default text takes its place.
    lostReason_ = reason.empty() ? "The graphics device was reset." : std::move(reason);
}

void SdlGraphicsDevice::ThrowIfLost() const {
    if (!lostReason_.empty()) throw GraphicsDeviceLostException(lostReason_);
}

void SdlGraphicsDevice::Dispose() {
    // A second call must return before CheckThread, which raises once the device is disposed.
    if (disposed_) return;
    CheckThread();
    disposed_ = true;
    lifetime_.Dispose();
}

}  // namespace corvx
