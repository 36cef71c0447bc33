// Keeps every connected gamepad open, so that SDL delivers its button events to the input router.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <SDL.h>

namespace corvx {

class SdlGamepadService {
public:
    // Gamepads are named by SDL joystick instance id, as the controller events carry them.
    using ListConnected = std::function<std::vector<SDL_JoystickID>()>;
    using OpenGamepad = std::function<SDL_GameController*(SDL_JoystickID)>;
    using CloseGamepad = std::function<void(SDL_GameController*)>;

    SdlGamepadService(ListConnected list, OpenGamepad open, CloseGamepad close);
    ~SdlGamepadService();
    SdlGamepadService(const SdlGamepadService&) = delete;
    SdlGamepadService& operator=(const SdlGamepadService&) = delete;

    // The service on SDL's game controller API, holding a start of SDL's game controller subsystem
    // until Dispose; null (with a logged notice) when the subsystem cannot start.
    static std::shared_ptr<SdlGamepadService> Create();

    // The SDL operations Create uses.
    static std::vector<SDL_JoystickID> ConnectedGamepads();
    static SDL_GameController* OpenById(SDL_JoystickID id);

    // Opens every connected gamepad not open yet; one that fails to open is skipped.
    // After Dispose raises std::logic_error.
    void OpenConnected();
    // Opens arriving gamepads and closes leaving ones; other events are ignored.
    // After Dispose raises std::logic_error.
    void HandleEvent(const SDL_Event& event);
    // Closes every open gamepad; safe to call again.
    void Dispose();

    bool IsOpen(SDL_JoystickID id) const { return open_.count(id) != 0; }
    size_t OpenCount() const { return open_.size(); }

private:
    void Open(SDL_JoystickID id);
    void ThrowIfDisposed() const;

    ListConnected list_;
    OpenGamepad openGamepad_;
    CloseGamepad closeGamepad_;
    std::map<SDL_JoystickID, SDL_GameController*> open_;
    bool disposed_ = false;
    bool ownsSubsystem_ = false;
};

}  // namespace corvx
