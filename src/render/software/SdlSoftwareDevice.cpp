// Setting up the software device.
#include "render/software/SdlSoftwareDevice.h"

#include <SDL.h>

#include <memory>

#include "render/GlHintScope.h"

namespace corvx {

void SdlSoftwareDevice::Initialize() {
    CheckThread();
    auto hints = std::make_shared<GlHintScope>();
    lifetime_.Own([hints] { hints->Dispose(); });
    hints->Set(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    CreateWindow(0);
    CreateRenderer("software");
    if (notifier_) notifier_("after-device");
    Log::Write(*Log::For("Sdl.Graphics"), GraphicsDeviceLog::Adapter, "software", "SDL software renderer",
               "CPU");
}

}  // namespace corvx
