// The Metal device's refusal.
#include "render/metal/MetalDevice.h"

namespace corvx {

void MetalDevice::Initialize() {
    throw DeviceNotSupportedError(
        "Metal device is not available: Metal exists only on Apple systems; use OpenGL or Software.");
}

}  // namespace corvx
