// A graphics device as the host makes it, on SDL's offscreen video, for tests that need a real one: null,
// with the reason in `skip`, where video or the kind is not available on this machine.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "host/SdlDesktopHost.h"
#include "render/SdlGraphicsDevice.h"
#include "render/SdlRenderDevice.h"

namespace corvx {

inline std::shared_ptr<SdlGraphicsDevice> HostDeviceOrSkip(GraphicsBackendKind kind,
                                                           CandidateLifetime& lifetime, std::string& skip) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    // Video stays up for the rest of the test process, as in the render pixel tests.
    if (!SdlRenderDevice::KeepVideoStarted(error)) {
        skip = "SDL video cannot start here: " + error;
        return nullptr;
    }
    try {
        return SdlDesktopHost::CreateDevice(kind, lifetime);
    } catch (const std::exception& ex) {
        skip = KindName(kind) + " is not available here: " + ex.what();
        return nullptr;
    }
}

}  // namespace corvx
