// The Metal device, which this build cannot make (Metal exists only on Apple systems): its set-up fails with
// a message naming the kind, so backend selection moves on to the next kind.
#pragma once

#include "render/SdlGraphicsDevice.h"

namespace corvx {

class MetalDevice final : public SdlGraphicsDevice {
public:
    explicit MetalDevice(StageNotifier notifier = {}) : notifier_(std::move(notifier)) {}
    GraphicsBackendKind Kind() const override { return GraphicsBackendKind::Metal; }
    // Always raises DeviceNotSupportedError.
    void Initialize() override;

private:
    StageNotifier notifier_;
};

}  // namespace corvx
