// Opening a window and renderer on a named SDL render driver and probing what the driver can blend.
#include "render/SdlRenderDevice.h"

#include <SDL.h>

#include "render/GlHintScope.h"
#include "render/opengl/FixedFunctionTexturing.h"
#include "render/opengl/SoftwareGlThreads.h"

namespace corvx {

// Creating a 1-pixel texture and asking it to take the premultiplied mode is the only reliable probe:
// SDL_ComposeCustomBlendMode itself always succeeds.
bool SdlRenderDevice::ProbeCustomBlend(SDL_Renderer* renderer) {
    SDL_Texture* probe =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (!probe) return false;
    const SDL_BlendMode premultiplied = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
        SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    const bool ok = SDL_SetTextureBlendMode(probe, premultiplied) == 0;
    FixedFunctionTexturing::Restore(renderer, probe);
    SDL_DestroyTexture(probe);
    return ok;
}

SDL_Renderer* SdlRenderDevice::OpenRenderer(SDL_Window* window, int index, const std::string& driver) {
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    GlHintScope hints;
    // A choice made in the environment is SDL's to follow (and SDL would refuse the hint).
    if (driver == "opengl" && !SDL_getenv(FixedFunctionTexturing::Hint))
        hints.Set(FixedFunctionTexturing::Hint, FixedFunctionTexturing::HintValue);
    return SDL_CreateRenderer(window, index, SDL_RENDERER_TARGETTEXTURE);
}

int SdlRenderDevice::DriverIndex(const std::string& name) {
    const int count = SDL_GetNumRenderDrivers();
    for (int i = 0; i < count; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && name == info.name) return i;
    }
    return -1;
}

bool SdlRenderDevice::KeepVideoStarted(std::string& error) {
    static const std::string failure = [] {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string(SDL_GetError());
        // Holding a reference to the GL library keeps it loaded when the last window closes.
        SDL_GL_LoadLibrary(nullptr);
        return std::string();
    }();
    error = failure;
    return failure.empty();
}

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::Create(const std::string& driver, int width, int height,
                                                         std::string& error) {
    std::unique_ptr<SdlRenderDevice> device(new SdlRenderDevice());
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("SDL video: ") + SDL_GetError();
            return nullptr;
        }
        device->ownsVideo_ = true;
    }
    const int index = DriverIndex(driver);
    if (index < 0) {
        error = "No SDL render driver named '" + driver + "'.";
        return nullptr;
    }
    const bool gl = driver.rfind("opengl", 0) == 0;
    // SDL's renderers never test depth: a window without a depth buffer spares a full-window one.
    if (gl) {
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SoftwareGlThreads::Configure();
    }
    const Uint32 windowFlags = SDL_WINDOW_HIDDEN | (gl ? SDL_WINDOW_OPENGL : 0);
    device->window_ = SDL_CreateWindow("Corvanta", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                       height, windowFlags);
    if (!device->window_) {
        error = "Could not create a window for '" + driver + "': " + SDL_GetError();
        return nullptr;
    }
    device->renderer_ = OpenRenderer(device->window_, index, driver);
    if (!device->renderer_) {
        error = "Could not create the '" + driver + "' renderer: " + SDL_GetError();
        return nullptr;
    }
    device->driver_ = driver;
    device->customBlend_ = ProbeCustomBlend(device->renderer_);
    return device;
}

SdlRenderDevice::~SdlRenderDevice() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int SdlRenderDevice::Width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int SdlRenderDevice::Height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

std::vector<uint8_t> SdlRenderDevice::ReadPixels(int x, int y, int width, int height) const {
    if (width < 1 || height < 1) return {};
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    const SDL_Rect rect{x, y, width, height};
    if (SDL_RenderReadPixels(renderer_, &rect, SDL_PIXELFORMAT_ABGR8888, pixels.data(), width * 4) != 0)
        return {};
    return pixels;
}

void SdlRenderDevice::Present() {
    SDL_RenderPresent(renderer_);
}

}  // namespace corvx
