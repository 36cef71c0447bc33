// The Vulkan device, which this build cannot make (this Linux build draws through SDL's renderer, which has
// no Vulkan backend): its set-up fails with a message naming the kind, so backend selection moves on to the
// next kind.
#pragma once

#include "render/SdlGraphicsDevice.h"

namespace corvx {

class VulkanDevice final : public SdlGraphicsDevice {
public:
    explicit VulkanDevice(StageNotifier notifier = {}) : notifier_(std::move(notifier)) {}
    GraphicsBackendKind Kind() const override { return GraphicsBackendKind::Vulkan; }
    // Always raises DeviceNotSupportedError.
    void Initialize() override;

private:
    StageNotifier notifier_;
};

}  // namespace corvx
