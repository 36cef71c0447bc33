// The software device: SDL's "software" renderer drawing on the CPU into the window's surface.
#pragma once

#include "render/SdlGraphicsDevice.h"

namespace corvx {

class SdlSoftwareDevice final : public SdlGraphicsDevice {
public:
    explicit SdlSoftwareDevice(StageNotifier notifier = {}) : notifier_(std::move(notifier)) {}

    GraphicsBackendKind Kind() const override { return GraphicsBackendKind::Software; }
    // Frame-buffer acceleration off (kept until the device goes), the window, the "software" renderer.
    void Initialize() override;

private:
    StageNotifier notifier_;
};

}  // namespace corvx
