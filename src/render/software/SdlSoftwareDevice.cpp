// Setting up the software device and its window surface.
#include "render/software/SdlSoftwareDevice.h"

#include <SDL.h>

#include <memory>

#include "render/GlHintScope.h"
#include "render/software/SurfaceWarmUp.h"

namespace corvx {

namespace {

// The window's surface (made now when the window's size changed since the last one), or null.
SDL_Surface* WindowSurface(SDL_Window* window) {
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    return surface && surface->pixels && surface->h > 0 && surface->pitch > 0 ? surface : nullptr;
}

size_t SurfaceBytes(const SDL_Surface& surface) {
    return static_cast<size_t>(surface.h) * static_cast<size_t>(surface.pitch);
}

}  // namespace

void SdlSoftwareDevice::Initialize() {
    CheckThread();
    auto hints = std::make_shared<GlHintScope>();
    lifetime_.Own([hints] { hints->Dispose(); });
    hints->Set(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    CreateWindow(0);
    CreateRenderer("software");
    // Released first: the surface the warm-up reads goes with the renderer and the window.
    auto warmUp = std::make_shared<SurfaceWarmUp>();
    lifetime_.Own([warmUp] { warmUp->Finish(); });
    warmUp_ = warmUp;
    // The validation draws into this surface at once: mapped in here, it spares its page faults.
    if (SDL_Surface* surface = WindowSurface(window_))
        SurfaceWarmUp::MapIn(surface->pixels, SurfaceBytes(*surface));
    if (notifier_) notifier_("after-device");
    Log::Write(*Log::For("Sdl.Graphics"), GraphicsDeviceLog::Adapter, "software", "SDL software renderer",
               "CPU");
}

bool SdlSoftwareDevice::AcquireFrame() {
    AwaitSurface();
    return SdlGraphicsDevice::AcquireFrame();
}

void SdlSoftwareDevice::Resize() {
    AwaitSurface();
}

void SdlSoftwareDevice::PrepareSurface() {
    CheckThread();
    AwaitSurface();
    if (SDL_Surface* surface = WindowSurface(window_); surface && warmUp_)
        warmUp_->Start(surface->pixels, SurfaceBytes(*surface));
}

void SdlSoftwareDevice::AwaitSurface() {
    if (warmUp_) warmUp_->Finish();
}

}  // namespace corvx
