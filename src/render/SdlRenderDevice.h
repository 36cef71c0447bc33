// A window with an SDL renderer on one named render driver ("opengl", "software", ...), and what the
// backend needs to know of that driver.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;

namespace corvx {

class SdlRenderDevice {
public:
    // Initialises SDL video when needed and opens a hidden window of the pixel size with a renderer on
    // the driver. Null with `error` filled when the driver is missing or cannot start (for example "opengl"
    // without a display).
    static std::unique_ptr<SdlRenderDevice> Create(const std::string& driver, int width, int height,
                                                   std::string& error);
    // Starts SDL video for the rest of the process, so that devices opened one after another (tests,
    // tools) do not load and unload the GL drivers each time. False with `error` filled when it fails.
    static bool KeepVideoStarted(std::string& error);
    // The index of the named render driver, or -1.
    static int DriverIndex(const std::string& name);
    // SDL's renderer on `window` with the driver at `index` (named `driver`), drawing in batches; on
    // desktop OpenGL without SDL's GLSL programs (FixedFunctionTexturing.h). Null when SDL refuses it (its
    // reason in SDL_GetError).
    static SDL_Renderer* OpenRenderer(SDL_Window* window, int index, const std::string& driver);
    // Whether the renderer accepts a composed (premultiplied) blend mode on a texture.
    static bool ProbeCustomBlend(SDL_Renderer* renderer);
    ~SdlRenderDevice();
    SdlRenderDevice(const SdlRenderDevice&) = delete;
    SdlRenderDevice& operator=(const SdlRenderDevice&) = delete;

    SDL_Renderer* Renderer() const { return renderer_; }
    const std::string& Driver() const { return driver_; }
    // Whether the driver accepts composed blend modes; the "software" driver refuses them, and then
    // textures keep straight alpha and only the built-in modes are used.
    bool SupportsCustomBlendModes() const { return customBlend_; }
    // The output size in pixels.
    int Width() const;
    int Height() const;
    // RGBA bytes (red first) of a rectangle of the current render target; empty when SDL refuses.
    std::vector<uint8_t> ReadPixels(int x, int y, int width, int height) const;
    void Present();

private:
    SdlRenderDevice() = default;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string driver_;
    bool customBlend_ = false;
    bool ownsVideo_ = false;
};

}  // namespace corvx
