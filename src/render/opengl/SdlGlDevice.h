// The OpenGL device: SDL's "opengl" renderer on a GL window, or with the ANGLE profile SDL's "opengles2"
// renderer on ANGLE's OpenGL ES.
#pragma once

#include <functional>
#include <string>

#include "render/SdlGraphicsDevice.h"
#include "render/opengl/GlContextProfile.h"

namespace corvx {

class GlHintScope;

class SdlGlDevice final : public SdlGraphicsDevice {
public:
    SdlGlDevice(GlContextProfile profile = GlContextProfile::Desktop(), StageNotifier notifier = {})
        : profile_(std::move(profile)), notifier_(std::move(notifier)) {}

    GraphicsBackendKind Kind() const override {
        return profile_.UsesLibraries() ? GraphicsBackendKind::Angle : GraphicsBackendKind::OpenGL;
    }
    // With the ANGLE profile: the EGL hints, then a restart of SDL's video so that they take effect. Then
    // the context attributes, the GL window and the renderer. On failure the hints are put back (and video
    // restarted once more without them) before the failure propagates.
    void Initialize() override;
    const GlContextProfile& Profile() const { return profile_; }
    // What the driver calls itself (GL_RENDERER), e.g. "llvmpipe (LLVM 15.0.6, 256 bits)"; "unknown"
    // before Initialize or when the driver does not say.
    const std::string& RendererName() const { return rendererName_; }

    static void ApplyAngleHints(GlHintScope& hints, const GlContextProfile& profile);
    // Restarts SDL's video subsystem, running `configure` in between; "SDL could not restart its video
    // subsystem: ..." on failure.
    static void RecycleVideo(const std::function<void()>& configure);

private:
    void CreateContext();
    // A GL string of the current context; "unknown" when there is none.
    static std::string ReadGlString(unsigned name);

    GlContextProfile profile_;
    StageNotifier notifier_;
    std::string rendererName_ = "unknown";
};

}  // namespace corvx
