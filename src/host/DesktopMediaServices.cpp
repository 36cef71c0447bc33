// The windowed host's input, window, cursor, gamepad, audio and video services.
#include "host/DesktopMediaServices.h"

#include <SDL.h>

#include <exception>
#include <filesystem>
#include <string>

#include "app/Application.h"
#include "app/GameLifecycle.h"
#include "app/RootController.h"
#include "audio/MovieMgr.h"
#include "content/ContentPaths.h"
#include "core/Log.h"
#include "core/ScreenPresentation.h"
#include "host/DesktopHostServices.h"
#include "host/HostEventSink.h"
#include "host/SdlDesktopHost.h"
#include "host/audio/MixerApi.h"
#include "host/audio/SdlAudioBackend.h"
#include "host/input/SdlCursorService.h"
#include "host/input/SdlGamepadService.h"
#include "host/input/SdlInputRouter.h"
#include "host/input/SdlWindowService.h"
#include "host/video/DesktopVideoPlayerFactory.h"
#include "platform/PlatformServices.h"

namespace corvx {

class DesktopMediaLog {
public:
    static constexpr LogEvent CursorUnavailable{
        4805, "CursorUnavailable", LogLevel::Warning,
        "The game's pointer pictures could not be read ({Path}); the system pointer stays"};
};

struct DesktopMediaState {
    SdlDesktopHost* host = nullptr;  // set by Bind; the host owns the callbacks that hold this state
    std::shared_ptr<SdlInputRouter> router = SdlInputRouter::Create();
    std::shared_ptr<SdlWindowService> window;
    std::shared_ptr<SdlCursorService> cursor;
    std::shared_ptr<SdlGamepadService> gamepads;
    bool released = false;  // the window services were released: the gamepads no longer start
};

namespace {

// Hands each event to the router and moves the keys it saw into the host's set, which the game reads
// and the host empties after every tick; keeps the cursor's picture in step with the pointer.
class RouterSink final : public HostEventSink {
public:
    explicit RouterSink(std::shared_ptr<DesktopMediaState> state) : state_(std::move(state)) {}

    bool HandleEvent(const SDL_Event& event) override {
        const bool used = state_->router->HandleEvent(event);
        std::set<KeyCode>& keys = state_->router->PressedKeys();
        if (state_->host) state_->host->PressedKeys().insert(keys.begin(), keys.end());
        keys.clear();
        return used;
    }
    void Update(double) override {
        if (state_->cursor) state_->cursor->Update(state_->router->AnyPointerDown());
    }

private:
    std::shared_ptr<DesktopMediaState> state_;
};

void AttachWindow(DesktopMediaState& state, SDL_Window* sdlWindow) {
    SdlInputRouter& router = *state.router;
    state.window = SdlWindowService::Create(sdlWindow);
    PlatformServices::Window = state.window;
    router.WindowId = SDL_GetWindowID(sdlWindow);
    SdlWindowService* window = state.window.get();
    router.WindowSize = [window] { return std::pair{window->WindowWidth(), window->WindowHeight()}; };
    router.MapToView = [window](float x, float y) { return window->MapWindowToView(x, y); };
    router.ToggleFullScreen = [window] { window->ToggleFullScreen(); };
    // The host sized and showed the window from the preferences; the service takes that state over.
    int width = 0, height = 0;
    SDL_GetWindowSize(sdlWindow, &width, &height);
    const uint32_t flags = SDL_GetWindowFlags(sdlWindow);
    window->Initialize(width, height, (flags & SDL_WINDOW_FULLSCREEN) != 0,
                       (flags & SDL_WINDOW_MAXIMIZED) != 0);

    if (!state.cursor) {
        const std::filesystem::path images =
            std::filesystem::path(ContentPaths::GetContentRootAbsolute()) / "images";
        // Without its pictures the game keeps the system's pointer.
        try {
            state.cursor = SdlCursorService::Create([r = state.router.get()] { r->ClearInput(); },
                                                    (images / "cursor.png").string(),
                                                    (images / "cursor_active.png").string());
            PlatformServices::Cursor = state.cursor;
        } catch (const std::exception& ex) {
            Log::Write(*Log::For("Sdl.Host"), DesktopMediaLog::CursorUnavailable, ex.what());
        }
    }
}

// Starts SDL's gamepads and opens every pad already plugged in; later ones arrive as events. Once: a
// window of a replaced device keeps them.
void StartGamepads(DesktopMediaState& state) {
    if (state.gamepads || state.released) return;
    state.gamepads = SdlGamepadService::Create();
    if (!state.gamepads) return;
    state.gamepads->OpenConnected();
    state.router->AttachGamepads(state.gamepads);
}

}  // namespace

std::shared_ptr<DesktopMediaState> DesktopMediaServices::AddTo(DesktopHostServices& services) {
    auto state = std::make_shared<DesktopMediaState>();
    SdlInputRouter& router = *state->router;
    DesktopMediaState* shared = state.get();  // the router's callbacks live inside the state itself
    router.Touches = [](const TouchLocation& touch) { GameLifecycle::ProcessTouches({touch}); };
    // Hover in game units, for the screen under the pointer (the scene's hover point, button looks).
    router.MouseMoved = [](float x, float y) {
        if (const auto root = Application::CurrentRootController())
            root->MouseMoved(ScreenPresentation::TransformViewToGameX(x),
                             ScreenPresentation::TransformViewToGameY(y));
    };
    router.Wheel = [](int32_t delta) {
        if (const auto root = Application::CurrentRootController()) root->HandleMouseWheel(delta);
    };
    // Back (Escape, a gamepad's Back) first ends a cut-scene that is playing.
    router.Back = [] {
        if (const auto movies = Application::SharedMovieMgr(); movies && movies->Player()) movies->Stop();
        GameLifecycle::BackPressed();
    };
    router.Resized = [shared] {
        if (shared->host) shared->host->OnWindowResized();
    };
    router.Quit = [shared] {
        if (shared->host) shared->host->Exit();
    };
    router.FocusChanged = [shared](bool focused) {
        if (shared->host) shared->host->OnFocusChanged(focused);
    };

    services.EventSink = std::make_shared<RouterSink>(state);
    services.OpenAudio = [](const std::string& contentRoot) -> std::shared_ptr<IAudioBackend> {
        return SdlAudioBackend::TryOpen(contentRoot);
    };
    services.PrepareAudio = [] {
        std::string missing;
        TryMixer(missing);
    };
    services.VideoPlayerFactory = [](std::function<double()> clock) {
        return DesktopVideoPlayerFactory::Create(std::move(clock));
    };
    services.WindowAttached = [state](SDL_Window* window) { AttachWindow(*state, window); };
    services.FirstFrameShown = [state] { StartGamepads(*state); };
    services.SaveWindowState = [state] {
        if (state->window) state->window->SavePreferences();
    };
    services.RefreshWindow = [shared] {
        if (shared->window) shared->window->RefreshSurface();
    };
    services.PointerDown = [shared] { return shared->router->AnyPointerDown(); };
    services.ReleaseWindowServices = [state] {
        state->released = true;
        if (state->gamepads) state->gamepads->Dispose();
        if (state->cursor) state->cursor->Dispose();
        if (PlatformServices::Cursor == state->cursor) PlatformServices::Cursor.reset();
        if (PlatformServices::Window == state->window) PlatformServices::Window.reset();
        state->router->AttachGamepads(nullptr);
        state->gamepads.reset();
        state->cursor.reset();
        state->window.reset();
    };
    return state;
}

void DesktopMediaServices::Bind(DesktopMediaState& state, SdlDesktopHost* host) {
    state.host = host;
}

}  // namespace corvx
