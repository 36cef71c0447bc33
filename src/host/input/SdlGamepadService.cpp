// Gamepad handles opened as gamepads arrive and closed as they leave.
#include "host/input/SdlGamepadService.h"

#include <stdexcept>
#include <utility>

#include "core/Log.h"

namespace corvx {

namespace {
// Keeps one open handle for each gamepad, keyed by instance id, through three replaceable
// operations that list, open and close. Create starts SDL's controller subsystem and supplies the
// real operations. OpenConnected picks up the pads already present and HandleEvent follows
// arrivals and removals, both through the same table. Dispose closes what is left and must come
// last, as the other two raise an error after it.
class SdlGamepadServiceLog {
public:
    static constexpr LogEvent Unavailable{4609, "GamepadsUnavailable", LogLevel::Information,
                                          "Gamepads unavailable: {Reason}"};
};
}  // namespace

SdlGamepadService::SdlGamepadService(ListConnected list, OpenGamepad open, CloseGamepad close)
    : list_(std::move(list)), openGamepad_(std::move(open)), closeGamepad_(std::move(close)) {}

SdlGamepadService::~SdlGamepadService() {
    Dispose();
}

std::shared_ptr<SdlGamepadService> SdlGamepadService::Create() {
    // SDL counts subsystem starts, so this start is balanced by the quit in Dispose.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Write(*Log::For("Sdl.Host"), SdlGamepadServiceLog::Unavailable, SDL_GetError());
        return nullptr;
    }
    auto service = std::make_shared<SdlGamepadService>(
        ConnectedGamepads, OpenById, [](SDL_GameController* pad) { SDL_GameControllerClose(pad); });
    // Set only here: a service made through the constructor leaves starting and stopping SDL to
    // its caller.
    service->ownsSubsystem_ = true;
    return service;
}

std::vector<SDL_JoystickID> SdlGamepadService::ConnectedGamepads() {
    std::vector<SDL_JoystickID> ids;
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        if (!SDL_IsGameController(index)) continue;
        // Device indices shift as pads come and go, while the instance id stays with a pad for as
        // long as it is connected.
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
        if (id >= 0) ids.push_back(id);
    }
    return ids;
}

SDL_GameController* SdlGamepadService::OpenById(SDL_JoystickID id) {
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        // The id is searched for again because SDL opens by index. A pad that has left in the
        // meantime gives null.
        if (SDL_JoystickGetDeviceInstanceID(index) == id)
            return SDL_IsGameController(index) ? SDL_GameControllerOpen(index) : nullptr;
    }
    return nullptr;
}

void SdlGamepadService::ThrowIfDisposed() const {
    if (disposed_) throw std::logic_error("The gamepad service was used after it was disposed.");
}

void SdlGamepadService::Open(SDL_JoystickID id) {
    // A pad can be both listed and announced by an event. SDL counts opens per pad, so a second
    // one would need a second close.
    if (open_.count(id) != 0 || !openGamepad_) return;
    // A failed open is not recorded, so a later call can try again.
    if (SDL_GameController* pad = openGamepad_(id)) open_.emplace(id, pad);
}

void SdlGamepadService::OpenConnected() {
    ThrowIfDisposed();
    if (!list_) return;
    for (const SDL_JoystickID id : list_()) Open(id);
}

void SdlGamepadService::HandleEvent(const SDL_Event& event) {
    ThrowIfDisposed();
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        // The added event names the device index; everything after it uses the instance id.
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(event.cdevice.which);
        if (id >= 0) Open(id);
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        const auto found = open_.find(event.cdevice.which);
        if (found == open_.end()) return;
        SDL_GameController* pad = found->second;
        // Removed from the table first, so IsOpen is already false while the close operation runs.
        open_.erase(found);
        if (closeGamepad_) closeGamepad_(pad);
    }
}

void SdlGamepadService::Dispose() {
    if (disposed_) return;
    // Set before any close runs, so a nested call returns at once.
    disposed_ = true;
    auto handles = std::move(open_);
    open_.clear();
    if (closeGamepad_)
        for (const auto& [id, pad] : handles) closeGamepad_(pad);
    // Comes after the pads are closed, since their handles belong to this subsystem.
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    ownsSubsystem_ = false;
}

}  // namespace corvx
