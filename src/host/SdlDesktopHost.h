// The windowed host: owns SDL, the validated graphics device, the render backend, the asset platform and
// the fixed-step loop, hands these to the core, and draws, recovers and shuts down in a fixed order.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/Log.h"
#include "host/DesktopHost.h"
#include "host/DesktopHostServices.h"
#include "host/HostOptions.h"
#include "host/SdlHostLoop.h"
#include "host/posix/GlLibraryWarmUp.h"
#include "platform/IHostApp.h"
#include "render/BackendSelector.h"
#include "render/GraphicsBackendKind.h"

union SDL_Event;

namespace corvx {

class IAudioBackend;
class RendererMemory;
class SdlAssetPlatform;
class SdlGraphicsDevice;
class SdlRenderBackend;
class SdlResourceRegistry;

class SdlDesktopHostLog {
public:
    static constexpr LogEvent OpenUrlFailed{4701, "OpenUrlFailed", LogLevel::Error,
                                            "Could not open URL {Url}"};
    static constexpr LogEvent ShutdownReleaseFailed{4702, "ShutdownReleaseFailed", LogLevel::Error,
                                                    "Could not release the renderer on the way out"};
    static constexpr LogEvent Renderer{4703, "Renderer", LogLevel::Information,
                                       "Renderer {Renderer}, audio {AudioState}"};
    static constexpr LogEvent RejectedRenderer{4704, "RejectedRenderer", LogLevel::Error,
                                               "Rejected {Renderer}: {Reason}"};
    // A kind the automatic choice tried and this machine cannot make: expected, not an error.
    static constexpr LogEvent PassedOverRenderer{4705, "PassedOverRenderer", LogLevel::Information,
                                                 "Rejected {Renderer}: {Reason}"};
    // The automatic choice put OpenGL drawn on the processors behind the game's own drawing, which then
    // failed: the OpenGL the probe validated is used after all.
    static constexpr LogEvent FellBackRenderer{
        4708, "FellBackRenderer", LogLevel::Warning,
        "Fell back to {Renderer} on {Driver}, which draws on the processors: the game's own drawing failed "
        "its check"};
    static constexpr LogEvent MoviePress{4801, "MoviePress", LogLevel::Debug,
                                         "Press on a cutscene: {Action}"};
    static constexpr LogEvent FocusChanged{4802, "FocusChanged", LogLevel::Debug,
                                           "Window focused={Focused}; pausing or resuming the runtime"};
    static constexpr LogEvent Booted{4803, "Booted", LogLevel::Information,
                                     "First frame after {ElapsedMs:F0} ms; {Memory}"};
    static constexpr LogEvent DeviceLost{13001, "DeviceLost", LogLevel::Error, "Device lost: {Reason}"};
    static constexpr LogEvent Recovered{
        13002, "Recovered", LogLevel::Information,
        "Recovered on {Renderer} at frame {Frame}: {ReloadedAssets} assets reloaded, {RebuiltTextures} "
        "textures rebuilt, {DroppedCaptures} captures dropped"};
    static constexpr LogEvent Abandoning{13003, "Abandoning", LogLevel::Error, "{Reason}"};
    // Beside the one line that says no display answered: what SDL itself said (a warning, on standard
    // output, for whoever looks into why).
    static constexpr LogEvent DisplayNotOpened{4707, "DisplayNotOpened", LogLevel::Warning,
                                               "SDL's video start on {Display}: {Reason}"};
    // The run's own refusal says it on standard error: the console does not repeat it.
    static constexpr LogEvent ScreenshotFailed{4706, "ScreenshotFailed", LogLevel::Warning,
                                               "Could not write the screenshot {Path}; the run ends", true};
};

enum class MoviePressAction { Ignore, Resume, Skip };

class SdlDesktopHost final : public IDesktopHost, public IHostApp {
public:
    // The platform name handed to backend selection.
    static constexpr const char* Platform = "linux";
    static constexpr int DefaultWindowWidth = 1280;
    static constexpr int DefaultWindowHeight = 720;
    static constexpr int MaxReplacementsWithoutFrame = 4;
    // A windowed run with no display to open its window on.
    static constexpr int NoDisplayExitCode = 69;
    // A picture asked for with --sdl-screenshot or --sdl-shot could not be written.
    static constexpr int PictureFailedExitCode = 1;
    // The playtest level named on the command line was refused by the level build.
    static constexpr int PlaytestRefusedExitCode = 1;
    static constexpr const char* NoDisplayMessage =
        "No display found (DISPLAY and WAYLAND_DISPLAY are not set): start the game from a desktop session, "
        "or run it without a window with --headless.";

    // A display variable is set but no display server answers there.
    static std::string UnopenedDisplayMessage(const std::string& display, const std::string& waylandDisplay);

    // Touches neither SDL nor the file system. The summary line goes to `out`.
    SdlDesktopHost(HostOptions options, std::ostream& out, DesktopHostServices services);
    ~SdlDesktopHost() override;

    // Start-up, main loop, summary line; 0 when an exit was requested. Start-up failures propagate.
    int Run(const std::vector<std::string>& args) override;
    // Shutdown in order; safe after a Run that failed at any step, and again.
    void Dispose() override;

    // IHostApp
    void OpenUrl(const std::string& url) override;
    void DrawMovie() override;
    void Exit() override { exitRequested_ = true; }
    std::set<KeyCode>& PressedKeys() override { return pressedKeys_; }

    // Sets or replaces the input router.
    void SetEventSink(std::shared_ptr<HostEventSink> sink) { services_.EventSink = std::move(sink); }
    // The window gained (true) or lost focus or was minimised (false): pauses or resumes the runtime, and
    // without a frame limit also the loop.
    void OnFocusChanged(bool focused);
    // The window's size changed: the device follows and the game gets the new surface, guarded against
    // a device loss like a frame.
    void OnWindowResized();

    // "Corvanta v<version> | <kind>"
    static std::string TitleFor(GraphicsBackendKind kind);
    // Validation of a new device: draws the check gradient, reads the centre back and presents black;
    // raises when the device cannot draw. With `drawLeftOut` (a scripted run's "--sdl-fail-check") the
    // gradient is not drawn, as on a device that drops draws, and the check fails as it would there.
    static void ValidateDevice(SdlGraphicsDevice& device, bool drawLeftOut = false);
    // Creates and initialises a device of `kind`, owned by `lifetime`; raises when it cannot.
    static std::shared_ptr<SdlGraphicsDevice> CreateDevice(GraphicsBackendKind kind,
                                                           CandidateLifetime& lifetime);
    static std::shared_ptr<SdlGraphicsDevice> CreateAngleDevice(CandidateLifetime& lifetime);
    // The "--sdl-probe-gl" run: 0 when an OpenGL device validates, else 1 with the reason on stderr.
    static int ProbeOpenGl();
    // Why the run cannot show a window: before SDL starts (`driverInUse` empty) NoDisplayMessage when no
    // driver is asked for and neither display variable is set; after, when SDL fell to a windowless
    // driver ("offscreen", "dummy") that SDL_VIDEODRIVER did not ask for, UnopenedDisplayMessage naming
    // the display that was set (NoDisplayMessage when none was).
    static std::optional<std::string> MissingDisplay(const std::string& videoDriver,
                                                     const std::string& display,
                                                     const std::string& waylandDisplay,
                                                     const std::string& driverInUse);

    // State for tests and the benchmark.
    int32_t PresentedFrames() const { return presentedFrames_; }
    bool ExitRequested() const { return exitRequested_; }
    const SdlHostLoop& Loop() const { return loop_; }
    std::optional<GraphicsBackendKind> CurrentKind() const;
    // Set to stop after the first presented frame, whatever the frame limit (the benchmark).
    std::function<void()> FirstFramePresented;

private:
    // False when SDL found no display (the reason is on standard error).
    bool Startup();
    // The order of kinds to try (the crash marker read); starts the OpenGL probe child at once when the
    // order will need it, so that it runs while SDL starts in this process.
    std::vector<GraphicsBackendKind> PrepareSelection();
    void SelectGraphics(const std::vector<GraphicsBackendKind>& order);
    // ValidateDevice, the check's draw left out for the kinds of "--sdl-fail-check".
    std::function<void(SdlGraphicsDevice&)> Validation() const;
    void AttachWindow(int width, int height, bool fullScreen, bool maximized);
    void FillServiceSlots();
    // Takes the window's size into the layout and the pictures' upload scale.
    void RefreshSurface();
    void RefreshLayout();
    void MainLoop();
    void HandleEvent(const SDL_Event& event);
    void InjectScheduledTaps();
    void InjectScheduledInputs();
    void Update(float milliseconds);
    void Draw();
    void DrawFrame();
    void WriteScreenshot(const std::string& path);
    void ReportBoot();
    void GuardDevice(const std::function<void()>& operation);
    void RecoverDevice(const std::string& reason);
    void Abandon(const std::string& reason);
    void SaveState();
    // Stops the core's sounds and movie, drops its effects and releases the audio backend last.
    void ReleaseAudio();
    void ReleaseDeviceResources();
    int64_t ElapsedTicks() const;
    bool AnyPointerDown() const;

    HostOptions options_;
    std::ostream& out_;
    DesktopHostServices services_;

    std::optional<GraphicsSelection<SdlGraphicsDevice>> selection_;
    std::shared_ptr<SdlRenderBackend> renderBackend_;
    std::shared_ptr<SdlAssetPlatform> assetPlatform_;
    std::shared_ptr<IAudioBackend> audio_;
    std::unique_ptr<GraphicsRecoveryCoordinator> recovery_;
    std::unique_ptr<RendererMemory> rendererMemory_;
    // Loads the OpenGL libraries while the probe's answer is awaited.
    GlLibraryWarmUp glWarmUp_;
    // The OpenGL probe started ahead by PrepareSelection; its answer is taken when OpenGL's turn comes.
    std::future<std::string> earlyProbe_;
    // The driver of the OpenGL in use when the automatic choice fell back to it on the processors.
    std::optional<std::string> fellBackOn_;
    // The services' PrepareAudio, run while SDL and the device start; awaited before OpenAudio.
    std::future<void> audioPrepared_;
    std::shared_ptr<SdlResourceRegistry> registry_;
    SdlHostLoop loop_;
    std::optional<std::chrono::steady_clock::time_point> clockStart_;
    std::deque<ScheduledTap> scheduledTaps_;
    std::deque<int32_t> scheduledLosses_;
    std::deque<ScheduledShot> scheduledShots_;
    std::deque<ScheduledInput> scheduledInputs_;
    std::set<KeyCode> pressedKeys_;
    int32_t presentedFrames_ = 0;
    int32_t replacementsWithoutFrame_ = 0;
    bool exitRequested_ = false;
    // A picture asked for on the command line could not be written: the run ends with this line.
    std::optional<std::string> pictureFailure_;
    bool sdlInitialised_ = false;
    bool movieDrawnThisFrame_ = false;
    bool moviePressArmed_ = false;
    bool frameAcquired_ = false;
    bool servicesFilled_ = false;
    bool disposed_ = false;
    int64_t nextPreferencesFlush_ = 10'000'000;
    std::chrono::steady_clock::time_point lastPass_{};
};

}  // namespace corvx
