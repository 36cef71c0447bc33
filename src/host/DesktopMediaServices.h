// Connects the SDL input router, window service, cursor and gamepads, the SDL_mixer audio backend and
// the FFmpeg cut-scene player to the windowed host through its service seam.
#pragma once

#include <memory>

namespace corvx {

class SdlDesktopHost;
struct DesktopHostServices;
struct DesktopMediaState;

class DesktopMediaServices {
public:
    // Fills the audio, video, input and window seams of `services`. The answer is the state the
    // callbacks share; hand it the host once the host is made (Bind), before the host runs.
    static std::shared_ptr<DesktopMediaState> AddTo(DesktopHostServices& services);
    static void Bind(DesktopMediaState& state, SdlDesktopHost* host);
};

}  // namespace corvx
