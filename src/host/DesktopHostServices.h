// The seam through which the windowed host gets the services that are built elsewhere: the audio
// backend, the video players, the input router and the window service. Each may be left empty; the
// host then runs without that feature (silent, no cut-scenes, only quit, close and resize handled).
#pragma once

#include <functional>
#include <memory>
#include <string>

struct SDL_Window;

namespace corvx {

class HostEventSink;
class IAudioBackend;
class IFileWatcherFactory;
class IRichPresence;
class IUpdateService;
class IVideoPlayer;

struct DesktopHostServices {
    // Opens the audio backend on the content root; null when audio cannot start. The host keeps the
    // last reference and releases it only after the core has stopped and dropped every sound, so a
    // backend may close its device in its destructor.
    std::function<std::shared_ptr<IAudioBackend>(const std::string& contentRoot)> OpenAudio;
    // Loads what OpenAudio will need (its libraries) without opening anything. The host runs it on a
    // thread of its own once SDL has started, so that the loading overlaps the window's device instead
    // of holding up the first frame; OpenAudio follows once it has ended. What it throws is ignored
    // (OpenAudio reports the failure).
    std::function<void()> PrepareAudio;
    // Becomes the core's video player factory slot. `clock` is the game's clock in seconds that the
    // player times the movie by in a stepped run ("--sdl-fixed-step"); empty: the player's own steady
    // clock.
    std::function<std::shared_ptr<IVideoPlayer>(std::function<double()> clock)> VideoPlayerFactory;
    // Gets every SDL event after the host's own handling, and an Update once a loop pass.
    std::shared_ptr<HostEventSink> EventSink;
    // Called with the window of the device in use, at start-up and after each device replacement, after
    // the host sized and showed it: the window service, cursor and router bind to it here.
    std::function<void(SDL_Window*)> WindowAttached;
    // Called once the first frame is on its way to the screen: what that frame need not wait for starts
    // here (the gamepads).
    std::function<void()> FirstFrameShown;
    // Writes the window's size and states into the preferences (before the shutdown save and before a
    // device replacement).
    std::function<void()> SaveWindowState;
    // Releases whatever the callbacks above made that uses the window (cursors, gamepads), before the
    // audio backend and the device go.
    std::function<void()> ReleaseWindowServices;
    // Reads the window's size after a resize and hands the surface to the game; empty: the host reads
    // the size itself.
    std::function<void()> RefreshWindow;
    // True while the player holds a pointer down on the window (a cut-scene press); empty: never.
    std::function<bool()> PointerDown;

    // The background services the host fills the core's slots with; empty makes no service.
    std::function<std::shared_ptr<IUpdateService>()> MakeUpdateService;
    std::function<std::shared_ptr<IRichPresence>()> MakeRichPresence;
    std::function<std::shared_ptr<IFileWatcherFactory>()> MakeFileWatcherFactory;

    // The desktop's update check, rich presence and file watcher; no audio, video, input or window
    // service (those are connected by whoever builds them).
    static DesktopHostServices Defaults();
};

}  // namespace corvx
