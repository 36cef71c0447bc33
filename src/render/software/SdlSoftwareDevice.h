// The software device: SDL's "software" renderer drawing on the CPU into the window's surface.
#pragma once

#include <memory>

#include "render/SdlGraphicsDevice.h"

namespace corvx {

class SurfaceWarmUp;

class SdlSoftwareDevice final : public SdlGraphicsDevice {
public:
    explicit SdlSoftwareDevice(StageNotifier notifier = {}) : notifier_(std::move(notifier)) {}

    GraphicsBackendKind Kind() const override { return GraphicsBackendKind::Software; }
    // Frame-buffer acceleration off (kept until the device goes), the window, the "software" renderer,
    // the window's surface mapped in for the validation's drawing.
    void Initialize() override;
    bool AcquireFrame() override;
    void Resize() override;
    // Makes the window's surface at the window's present size and maps its memory in on a thread.
    void PrepareSurface() override;
    void AwaitSurface() override;

private:
    StageNotifier notifier_;
    // Shared with the lifetime, which waits for it before the renderer and the window go.
    std::shared_ptr<SurfaceWarmUp> warmUp_;
};

}  // namespace corvx
