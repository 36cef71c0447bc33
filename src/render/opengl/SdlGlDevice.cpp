// Setting up the OpenGL and ANGLE devices.
#include "render/opengl/SdlGlDevice.h"

#include <SDL.h>

#include <filesystem>
#include <stdexcept>

#include "render/GlHintScope.h"
#include "render/opengl/SoftwareGlThreads.h"

namespace corvx {

namespace {

constexpr unsigned kGlRenderer = 0x1F01;
constexpr unsigned kGlVersion = 0x1F02;

void SetAttribute(SDL_GLattr attribute, int value) {
    if (SDL_GL_SetAttribute(attribute, value) != 0) throw std::runtime_error(SDL_GetError());
}

}  // namespace

bool AngleRuntime::TryLocate(const std::string& baseFolder, std::string& eglPath, std::string& glesPath) {
    if (baseFolder.empty()) return false;
    const std::filesystem::path folder = std::filesystem::path(baseFolder) / "angle";
    std::error_code error;
    const std::filesystem::path egl = folder / EglName, gles = folder / GlesName;
    if (!std::filesystem::exists(egl, error) || !std::filesystem::exists(gles, error)) return false;
    eglPath = egl.string();
    glesPath = gles.string();
    return true;
}

void SdlGlDevice::ApplyAngleHints(GlHintScope& hints, const GlContextProfile& profile) {
    hints.Set(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    hints.Set(SDL_HINT_OPENGL_ES_DRIVER, "1");
    hints.Set("SDL_EGL_LIBRARY", *profile.EglLibrary);
    hints.Set("SDL_OPENGL_LIBRARY", *profile.GlesLibrary);
}

void SdlGlDevice::RecycleVideo(const std::function<void()>& configure) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (configure) configure();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("SDL could not restart its video subsystem: ") + SDL_GetError());
}

void SdlGlDevice::Initialize() {
    CheckThread();
    // Restarting video is needed only to apply the ANGLE hints; desktop GL leaves it alone, so the
    // cursors and windows of the rest of the host survive a device replacement.
    GlHintScope hints;
    try {
        if (profile_.UsesLibraries()) RecycleVideo([&] { ApplyAngleHints(hints, profile_); });
        CreateContext();
        hints.Dispose();
    } catch (...) {
        hints.Dispose();
        if (profile_.UsesLibraries()) {
            lifetime_.Dispose();
            try {
                RecycleVideo({});
            } catch (...) {
            }
        }
        throw;
    }
}

void SdlGlDevice::CreateContext() {
    SDL_GL_ResetAttributes();
    SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, profile_.Major);
    SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, profile_.Minor);
    SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile_.ProfileMask);
    SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SetAttribute(SDL_GL_RED_SIZE, 8);
    SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    // SDL's renderer tests neither depth nor stencil: without them a CPU driver spares a buffer the size of
    // the window (8 MiB at 1080p on Mesa's llvmpipe).
    SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SoftwareGlThreads::Configure();
    CreateWindow(SDL_WINDOW_OPENGL);
    // SDL's GL renderers make, own and release the context themselves.
    CreateRenderer(profile_.UsesLibraries() ? "opengles2" : "opengl");
    SDL_GL_SetSwapInterval(1);
    if (notifier_) notifier_("after-device");
    rendererName_ = ReadGlString(kGlRenderer);
    Log::Write(*Log::For("Sdl.Graphics"), GraphicsDeviceLog::Adapter, "unknown", rendererName_,
               ReadGlString(kGlVersion));
}

std::string SdlGlDevice::ReadGlString(unsigned name) {
    using GetString = const unsigned char* (*)(unsigned);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!get || !SDL_GL_GetCurrentContext()) return "unknown";
    const unsigned char* text = get(name);
    return text ? reinterpret_cast<const char*>(text) : "unknown";
}

}  // namespace corvx
