// The Vulkan device's refusal.
#include "render/vulkan/VulkanDevice.h"

namespace corvx {

// Throws before any set-up and without using the notifier, so a caller must catch
// DeviceNotSupportedError to try another kind.
void VulkanDevice::Initialize() {
    throw DeviceNotSupportedError(
        "Vulkan device is not available: this build draws through SDL's renderer, which has no Vulkan "
        "backend on Linux; use OpenGL or Software.");
}

}  // namespace corvx
