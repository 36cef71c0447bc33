// The graphics device base: the game window and the SDL renderer one frame is drawn with, for one backend
// kind. Per frame the host calls AcquireFrame, draws through the render backend, Flush, optionally
// ReadPixels, then Present. Every call must come from the thread that made the device (SDL's main thread).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/Log.h"
#include "render/CandidateLifetime.h"
#include "render/GraphicsBackendKind.h"
#include "render/ISdlSurface.h"
#include "render/SdlImageDecodeQueue.h"

struct SDL_Window;
struct SDL_Renderer;

namespace corvx {

class GraphicsDeviceLog {
public:
    static constexpr LogEvent Adapter{
        451919668, "Adapter", LogLevel::Information,
        "Adapter type={AdapterType} name={AdapterName} version={AdapterVersion}"};
};

class SdlGraphicsDevice : public ISdlSurface {
public:
    // Called with "after-device" once the device's drawing objects exist and with "before-surface" and
    // "after-surface" around each frame surface; may be empty.
    using StageNotifier = std::function<void(const std::string&)>;

    SdlGraphicsDevice();
    ~SdlGraphicsDevice() override;
    SdlGraphicsDevice(const SdlGraphicsDevice&) = delete;
    SdlGraphicsDevice& operator=(const SdlGraphicsDevice&) = delete;

    virtual GraphicsBackendKind Kind() const = 0;
    // Sets the device up; raises when it cannot (the candidate is then rejected).
    virtual void Initialize() = 0;
    // True when a frame can be drawn now; false without a drawable (minimised, zero size).
    virtual bool AcquireFrame();
    virtual void Present();
    // After the window's size changed.
    virtual void Resize() {}
    // Once the window has the size its first frames are drawn at: a device drawing into a surface of
    // its own makes it now and maps its memory in while the caller goes on (nothing for the others).
    // Call AwaitSurface before SDL handles events again; AcquireFrame and Dispose wait too.
    virtual void PrepareSurface() {}
    virtual void AwaitSurface() {}

    SDL_Window* Window() const { return window_; }
    SDL_Renderer* Renderer() const override { return renderer_; }
    bool SupportsCustomBlendModes() const override { return customBlend_; }
    // The drawable size in pixels of the current frame.
    int Width() const { return width_; }
    int Height() const { return height_; }

    // A std::logic_error after disposal; "SDL graphics must run on the main thread." from another thread.
    void CheckThread() const;
    // The window's size in pixels; false when either side is below 1 or the window is minimised.
    bool GetDrawableSize(int& width, int& height) const;
    // Fills the window's surface with an ARGB colour (alpha in the high byte).
    void Clear(uint32_t argb);
    // Hands the queued drawing to the driver; a device reported lost raises
    // GraphicsDeviceLostException.
    void Flush();
    // The frame's pixels as straight RGBA, read from the window's surface; "GPU readback failed." when
    // SDL refuses.
    DecodedImage ReadPixels();
    // One pixel of the frame as ARGB (alpha in the high byte), read from the window's surface; `x` and `y`
    // are held to the last column and row. Reading one pixel instead of the frame spares the validation
    // at start-up a readback of the whole window. The failure as ReadPixels.
    uint32_t ReadPixel(int x, int y);
    // Called when SDL reports that the renderer lost its device; the next Flush or Present raises.
    void MarkLost(std::string reason);
    bool IsLost() const { return !lostReason_.empty(); }
    // Once, on the owner thread: releases every native object, last made first.
    void Dispose();
    bool IsDisposed() const { return disposed_; }

protected:
    // A hidden, resizable, high-density window of 800 by 600 with `flags` added; owned by the lifetime.
    void CreateWindow(uint32_t flags);
    // An SDL renderer on the named driver for the window, drawing into textures; owned by the lifetime.
    void CreateRenderer(const std::string& driver);
    void ThrowIfLost() const;

    CandidateLifetime lifetime_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool customBlend_ = false;
    int width_ = 0;
    int height_ = 0;

private:
    std::thread::id owner_;
    std::string lostReason_;
    bool disposed_ = false;
};

}  // namespace corvx
