// The windowed host's start-up, services, main loop, frame drawing and shutdown.
#include "host/SdlDesktopHost.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

#include "app/Application.h"
#include "app/GameBootstrap.h"
#include "app/GameLifecycle.h"
#include "app/HeadlessHost.h"
#include "app/RootController.h"
#include "app/playtest/CustomLevelSession.h"
#include "audio/MovieMgr.h"
#include "audio/SoundMgr.h"
#include "content/ResourceMgr.h"
#include "core/ScreenPresentation.h"
#include "core/SystemEnvironment.h"
#include "graphics/Renderer.h"
#include "graphics/Texture2D.h"
#include "host/CrashHandlers.h"
#include "host/HostEventSink.h"
#include "host/audio/MixerApi.h"
#include "host/input/SdlWindowService.h"
#include "host/posix/RendererProbe.h"
#include "host/posix/TerminationSignals.h"
#include "platform/ICursorService.h"
#include "platform/IFileWatcherFactory.h"
#include "platform/IRichPresence.h"
#include "platform/IUpdateService.h"
#include "platform/IVideoPlayer.h"
#include "platform/PlatformServices.h"
#include "render/RendererMemory.h"
#include "render/SdlAssetPlatform.h"
#include "render/SdlGraphicsDevice.h"
#include "render/SdlRenderBackend.h"
#include "render/SdlResourceRegistry.h"
#include "render/SdlVideoFrameTexture.h"
#include "save/IPreferenceStore.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"

namespace corvx {

namespace {

std::shared_ptr<ILogger> HostLog() {
    return Log::For("Sdl.Host");
}

// Milliseconds since the process started, from the kernel's start time; none when it cannot be read.
std::optional<double> MillisecondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::ifstream uptime("/proc/uptime");
    std::string text;
    double upSeconds = 0;
    if (!std::getline(stat, text) || !(uptime >> upSeconds)) return std::nullopt;
    // Field 22 (start time in clock ticks) counts from the closing parenthesis of the command name.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    for (int index = 3; index <= 22 && fields >> field; ++index) {
        if (index == 22) {
            const long ticks = sysconf(_SC_CLK_TCK);
            if (ticks <= 0) return std::nullopt;
            return (upSeconds - std::stod(field) / static_cast<double>(ticks)) * 1000.0;
        }
    }
    return std::nullopt;
}

}  // namespace

SdlDesktopHost::SdlDesktopHost(HostOptions options, std::ostream& out, DesktopHostServices services)
    : options_(std::move(options)),
      out_(out),
      services_(std::move(services)),
      registry_(std::make_shared<SdlResourceRegistry>()),
      loop_(options_.FixedStep) {
    scheduledTaps_.assign(options_.Taps.begin(), options_.Taps.end());
    scheduledLosses_.assign(options_.LossFrames.begin(), options_.LossFrames.end());
    scheduledShots_.assign(options_.Shots.begin(), options_.Shots.end());
    scheduledInputs_.assign(options_.Inputs.begin(), options_.Inputs.end());
}

SdlDesktopHost::~SdlDesktopHost() {
    try {
        Dispose();
    } catch (...) {
    }
}

std::string SdlDesktopHost::TitleFor(GraphicsBackendKind kind) {
    return "Corvanta v" + AppVersion::Abbreviate(AppVersion::Current()) + " | " + KindName(kind);
}

std::optional<std::string> SdlDesktopHost::MissingDisplay(const std::string& videoDriver,
                                                          const std::string& display,
                                                          const std::string& waylandDisplay,
                                                          const std::string& driverInUse) {
    const auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text;
    };
    if (driverInUse.empty()) {
        // Before SDL starts: a driver asked for by name, or a display to open a window on.
        if (!videoDriver.empty() || !display.empty() || !waylandDisplay.empty()) return std::nullopt;
        return std::string(NoDisplayMessage);
    }
    // SDL falls to a windowless driver on its own when no display answers; only a run that asked for
    // one (the tests, a headless machine on purpose) may use it.
    const bool windowless = driverInUse == "offscreen" || driverInUse == "dummy";
    if (!windowless || lower(videoDriver).find(driverInUse) != std::string::npos) return std::nullopt;
    if (!display.empty() || !waylandDisplay.empty()) return UnopenedDisplayMessage(display, waylandDisplay);
    return std::string(NoDisplayMessage);
}

std::string SdlDesktopHost::UnopenedDisplayMessage(const std::string& display,
                                                   const std::string& waylandDisplay) {
    std::string named;
    if (!display.empty()) named = "DISPLAY=" + display;
    if (!waylandDisplay.empty())
        named += std::string(named.empty() ? "" : " or ") + "WAYLAND_DISPLAY=" + waylandDisplay;
    return "Could not open the display " + named +
           " (no display server answers there): start the game from a desktop session, or run it without "
           "a window with --headless.";
}

std::optional<GraphicsBackendKind> SdlDesktopHost::CurrentKind() const {
    if (!selection_ || !selection_->DeviceInUse) return std::nullopt;
    return selection_->Kind;
}

// ---- Start-up

int SdlDesktopHost::Run(const std::vector<std::string>&) {
    TerminationSignals::Install();
    const ISystemEnvironment& environment = SystemEnvironment::Current();
    if (const auto missing =
            MissingDisplay(environment.GetVariable("SDL_VIDEODRIVER"), environment.GetVariable("DISPLAY"),
                           environment.GetVariable("WAYLAND_DISPLAY"), "")) {
        std::cerr << *missing << std::endl;
        return NoDisplayExitCode;
    }
    if (!Startup()) return NoDisplayExitCode;
    MainLoop();
    // Its line is on standard error already (the console's error lines go there).
    if (CustomLevelSession::Refusal()) return PlaytestRefusedExitCode;
    if (pictureFailure_) {
        std::cerr << *pictureFailure_ << std::endl;
        return PictureFailedExitCode;
    }
    // One write: the log's console lines come from another thread and must not land inside it.
    const std::string summary = "[sdl] presented " + std::to_string(presentedFrames_) +
                                " frames; active controller = " + HeadlessHost::ActiveControllerName() + "\n";
    out_ << summary << std::flush;
    return 0;
}

bool SdlDesktopHost::Startup() {
    SDL_SetHint(SDL_HINT_APP_NAME, "Corvanta");
    // The host's own handlers turn SIGTERM and SIGINT into a normal quit.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const std::vector<GraphicsBackendKind> order = PrepareSelection();
    const ISystemEnvironment& environment = SystemEnvironment::Current();
    const std::string display = environment.GetVariable("DISPLAY");
    const std::string wayland = environment.GetVariable("WAYLAND_DISPLAY");
    const std::string askedDriver = environment.GetVariable("SDL_VIDEODRIVER");
    // Gamepads start once the first frame is shown (FirstFrameShown): finding them takes milliseconds the
    // first frame need not wait for, and a pad found then is opened as one plugged in before.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        // No video driver at all: with a display named and no driver asked for, that display is the
        // one that could not be opened.
        if (askedDriver.empty() && (!display.empty() || !wayland.empty())) {
            Log::Write(*HostLog(), SdlDesktopHostLog::DisplayNotOpened, display.empty() ? wayland : display,
                       std::string("failed: ") + SDL_GetError());
            std::cerr << UnopenedDisplayMessage(display, wayland) << std::endl;
            return false;
        }
        throw std::runtime_error(SDL_GetError());
    }
    sdlInitialised_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (const auto missing = MissingDisplay(askedDriver, display, wayland, driver ? driver : "")) {
        Log::Write(*HostLog(), SdlDesktopHostLog::DisplayNotOpened, display.empty() ? wayland : display,
                   std::string("fell to the windowless driver '") + (driver ? driver : "") + "'");
        std::cerr << *missing << std::endl;
        return false;
    }
    // The audio libraries load beside the window's device, not after it. Not before SDL's start: a
    // library load holds every other one of the process, and SDL's start loads some of its own (D-Bus),
    // which then waited for the whole of the audio libraries.
    if (services_.PrepareAudio && services_.OpenAudio)
        audioPrepared_ = std::async(std::launch::async, [prepare = services_.PrepareAudio] {
            try {
                prepare();
            } catch (...) {
            }
        });

    SelectGraphics(order);
    SdlGraphicsDevice& device = *selection_->DeviceInUse;
    SDL_SetWindowTitle(device.Window(), TitleFor(selection_->Kind).c_str());

    const std::string contentRoot = SdlAssetPlatform::ResolveContentRoot(
        SystemEnvironment::Current().ExecutablePath().parent_path().string());
    if (audioPrepared_.valid()) audioPrepared_.get();
    if (services_.OpenAudio) audio_ = services_.OpenAudio(contentRoot);

    auto log = HostLog();
    Log::Write(*log, SdlDesktopHostLog::Renderer, KindName(selection_->Kind), audio_ ? "on" : "unavailable");
    // In the automatic choice a kind this machine lacks is expected; only a kind the player chose is an
    // error.
    const LogEvent& rejected = options_.Renderer == RendererRequest::Auto
                                   ? SdlDesktopHostLog::PassedOverRenderer
                                   : SdlDesktopHostLog::RejectedRenderer;
    for (const RendererFailure& failure : selection_->Failures)
        Log::Write(*log, rejected, KindName(failure.Kind), FailureMessage(failure.Failure));
    if (fellBackOn_)
        Log::Write(*log, SdlDesktopHostLog::FellBackRenderer, KindName(selection_->Kind), *fellBackOn_);

    Preferences::LoadPreferences();
    AttachWindow(Preferences::GetIntForKey(PreferenceKeys::WindowWidth),
                 Preferences::GetIntForKey(PreferenceKeys::WindowHeight),
                 Preferences::GetBooleanForKey(PreferenceKeys::WindowFullscreen),
                 Preferences::GetBooleanForKey(PreferenceKeys::WindowMaximized));
    // The window has its size: its surface's memory is mapped in while the game starts.
    device.PrepareSurface();
    FillServiceSlots();

    renderBackend_ =
        std::make_shared<SdlRenderBackend>(device.Renderer(), device.SupportsCustomBlendModes(), registry_);
    PlatformServices::RenderBackend = renderBackend_;
    assetPlatform_ =
        std::make_shared<SdlAssetPlatform>(PlatformServices::GetContentStore(), device.Renderer(),
                                           renderBackend_->PremultipliedTextures(), registry_);

    int width = 0, height = 0, pixelWidth = 0, pixelHeight = 0;
    SDL_GetWindowSize(device.Window(), &width, &height);
    SDL_GetWindowSizeInPixels(device.Window(), &pixelWidth, &pixelHeight);
    // Before the first picture loads, so that none is uploaded larger than the window shows it.
    if (pixelWidth > 0 && pixelHeight > 0)
        assetPlatform_->SetUploadScale(ViewportLayout::Compute(pixelWidth, pixelHeight, 1.0f).PixelScale);
    // A stepped run loads each batch within one tick, so that no frame of it depends on the machine.
    if (loop_.Stepped()) ResourceMgr::Shared()->wholeBatchPerTick = true;
    GameBootstrap::Initialize(assetPlatform_, audio_, width, height, LanguageHelper::FromSystemCulture(),
                              width > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(width) : 1.0f);
    RefreshSurface();
    // Before SDL handles any event, which might replace the surface under the warm-up.
    device.AwaitSurface();

    clockStart_ = std::chrono::steady_clock::now();
    lastPass_ = *clockStart_;
    // One tick already due: the first pass steps and draws the first frame at once instead of waiting
    // a sixtieth of a second for its tick.
    loop_.ResetClock(ElapsedTicks() - SdlHostLoop::TickLength);
    return true;
}

std::vector<GraphicsBackendKind> SdlDesktopHost::PrepareSelection() {
    const std::optional<GraphicsBackendKind> explicitKind = HostOptions::KindOf(options_.Renderer);
    rendererMemory_ = std::make_unique<RendererMemory>(
        (std::filesystem::path(Preferences::Store()->Directory()) / RendererMemory::FileName).string());
    rendererMemory_->Read();
    std::vector<GraphicsBackendKind> order =
        rendererMemory_->Filter(BackendSelector::PreferenceOrder(Platform, explicitKind));
    // The probe child starts the whole program and a GL driver: begun now, it overlaps SDL's start here
    // instead of following it. Its answer is still awaited before this process creates an OpenGL device.
    const bool probed = std::any_of(order.begin(), order.end(), [&](GraphicsBackendKind kind) {
        return RendererProbe::Required(Platform, explicitKind, kind);
    });
    if (probed) {
        // Started here, on this thread, before SDL starts the child processes of its own that would hold
        // the start up; the answer is awaited on a thread that drains the child's output meanwhile.
        std::optional<RendererProbe::Child> child;
        std::exception_ptr notStarted;
        try {
            child = RendererProbe::StartCheck();
        } catch (...) {
            notStarted = std::current_exception();
        }
        earlyProbe_ = std::async(std::launch::async, [child, notStarted]() mutable {
            if (notStarted) std::rethrow_exception(notStarted);
            return RendererProbe::Await(*child, RendererProbe::Timeout);
        });
    }
    return order;
}

void SdlDesktopHost::SelectGraphics(const std::vector<GraphicsBackendKind>& order) {
    const std::optional<GraphicsBackendKind> explicitKind = HostOptions::KindOf(options_.Renderer);
    recovery_ = std::make_unique<GraphicsRecoveryCoordinator>(explicitKind, Platform);
    RendererMemory& memory = *rendererMemory_;
    std::future<std::string>& earlyProbe = earlyProbe_;
    GlLibraryWarmUp& warmUp = glWarmUp_;
    // The probe's answer, kept for OpenGL's second turn when it was put behind the game's own drawing.
    std::optional<std::string> probed;
    std::optional<std::string>& fellBackOn = fellBackOn_;
    fellBackOn.reset();
    const std::function<std::shared_ptr<SdlGraphicsDevice>(GraphicsBackendKind, CandidateLifetime&)> create =
        [explicitKind, &memory, &earlyProbe, &warmUp, &probed, &fellBackOn](GraphicsBackendKind kind,
                                                                            CandidateLifetime& lifetime) {
            if (RendererProbe::Required(Platform, explicitKind, kind) && probed) {
                // Its second turn: the game's own drawing failed, and the OpenGL the child validated is
                // better than no game.
                fellBackOn = RendererProbe::ReportedRenderer(*probed);
            } else if (RendererProbe::Required(Platform, explicitKind, kind)) {
                // Its failure is this candidate's failure, as if it had been run here.
                std::string probeOutput;
                if (earlyProbe.valid()) {
                    // While the answer is awaited, the libraries of the device that follows a pass load,
                    // then the audio library, which the start opens next. Without a graphics card the
                    // answer is a rasteriser that is passed over: nothing of OpenGL is loaded here then,
                    // only in the child, so the game's own drawing costs what it costs when chosen.
                    const ISystemEnvironment& environment = SystemEnvironment::Current();
                    warmUp.Start({environment.GetVariable("SDL_OPENGL_LIBRARY"),
                                  environment.GetVariable("LIBGL_DRIVERS_PATH"),
                                  GlLibraryWarmUp::GraphicsCardPresent("/dev")},
                                 [] {
                                     std::string ignored;
                                     TryMixer(ignored);
                                 });
                    probeOutput = earlyProbe.get();
                } else {
                    probeOutput = RendererProbe::Check();
                }
                // OpenGL on a rasteriser that runs on the processors is put behind the game's own
                // drawing, before any device or crash marker; it is logged with the passed-over kinds
                // when the game's own drawing is chosen.
                if (const std::optional<std::string> reason = BackendSelector::PassOverReason(
                        explicitKind, kind, RendererProbe::ReportedRenderer(probeOutput))) {
                    probed = probeOutput;
                    throw KindDemotedError(*reason);
                }
            }
            memory.BeginAttempt(kind);
            return CreateDevice(kind, lifetime);
        };
    selection_ = BackendSelector::Attempt<SdlGraphicsDevice>(order, create, Validation(),
                                                             [&memory] { memory.Absolve(); });
    if (selection_->Kind != GraphicsBackendKind::OpenGL) fellBackOn.reset();
    rendererMemory_->RecordSuccess();
    // A kind before OpenGL was kept: the probe's answer is not needed, only its end.
    if (earlyProbe_.valid()) {
        try {
            earlyProbe_.get();
        } catch (const std::exception&) {
        }
    }
}

void SdlDesktopHost::AttachWindow(int width, int height, bool fullScreen, bool maximized) {
    SDL_Window* window = selection_->DeviceInUse->Window();
    if (width <= 0 || height <= 0) {
        width = DefaultWindowWidth;
        height = DefaultWindowHeight;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            // A 16:9 window of at most nine tenths of the desktop.
            const double fit = std::min({1.0, usable.w * 0.9 / width, usable.h * 0.9 / height});
            width = std::max(SdlWindowService::MinWidth, static_cast<int>(width * fit));
            height = std::max(SdlWindowService::MinHeight, static_cast<int>(height * fit));
        }
    }
    SDL_SetWindowMinimumSize(window, SdlWindowService::MinWidth, SdlWindowService::MinHeight);
    SDL_SetWindowSize(window, width, height);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    SDL_ShowWindow(window);
    if (maximized) SDL_MaximizeWindow(window);
    if (fullScreen) SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (services_.WindowAttached) services_.WindowAttached(window);
}

void SdlDesktopHost::FillServiceSlots() {
    // The slot does not own the host: the program entry does, and Dispose empties the slot.
    PlatformServices::HostApp = std::shared_ptr<IHostApp>(std::shared_ptr<IHostApp>(), this);
    if (services_.MakeUpdateService) PlatformServices::UpdateService = services_.MakeUpdateService();
    if (services_.MakeFileWatcherFactory)
        PlatformServices::FileWatcherFactory = services_.MakeFileWatcherFactory();
    if (services_.MakeRichPresence) PlatformServices::RichPresence = services_.MakeRichPresence();
    if (services_.VideoPlayerFactory) {
        // A stepped run times cut-scenes by the game's ticks, so that a 4 s movie lasts 240 frames.
        std::function<double()> clock = loop_.Stepped() ? loop_.GameClock() : std::function<double()>();
        PlatformServices::VideoPlayerFactory = [factory = services_.VideoPlayerFactory, clock] {
            return factory(clock);
        };
    }
    servicesFilled_ = true;
}

void SdlDesktopHost::OnWindowResized() {
    if (!selection_ || !selection_->DeviceInUse) return;
    GuardDevice([this] {
        selection_->DeviceInUse->Resize();
        RefreshSurface();
    });
}

void SdlDesktopHost::RefreshSurface() {
    if (!selection_ || !selection_->DeviceInUse) return;
    RefreshLayout();
    // Pictures follow the window's scale (a larger window uploads the shrunk ones again).
    if (assetPlatform_) assetPlatform_->SetUploadScale(ScreenPresentation::Current().PixelScale);
}

void SdlDesktopHost::RefreshLayout() {
    // The window service remembers the new size and maps pointers with it.
    if (services_.RefreshWindow) {
        services_.RefreshWindow();
        return;
    }
    SDL_Window* window = selection_->DeviceInUse->Window();
    int width = 0, height = 0, pixelWidth = 0, pixelHeight = 0;
    SDL_GetWindowSize(window, &width, &height);
    SDL_GetWindowSizeInPixels(window, &pixelWidth, &pixelHeight);
    if (width < 1 || height < 1 || pixelWidth < 1 || pixelHeight < 1) return;
    GameLifecycle::OnSurfaceChanged(pixelWidth, pixelHeight,
                                    static_cast<float>(pixelWidth) / static_cast<float>(width));
}

// ---- Main loop

int64_t SdlDesktopHost::ElapsedTicks() const {
    if (!clockStart_) return 0;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                                *clockStart_)
               .count() /
           100;
}

void SdlDesktopHost::MainLoop() {
    const std::function<void(float)> update = [this](float ms) { Update(ms); };
    const std::function<void()> draw = [this] { Draw(); };
    while (!exitRequested_) {
        if (TerminationSignals::Requested()) {
            Exit();
            break;
        }
        SDL_Event event;
        while (!exitRequested_ && SDL_PollEvent(&event)) HandleEvent(event);
        if (exitRequested_) break;
        InjectScheduledTaps();
        if (selection_ && selection_->DeviceInUse) InjectScheduledInputs();
        const auto now = std::chrono::steady_clock::now();
        const double passSeconds = loop_.Stepped() ? 1.0 / SdlHostLoop::TicksPerSecond
                                                   : std::chrono::duration<double>(now - lastPass_).count();
        if (services_.EventSink) services_.EventSink->Update(passSeconds);
        lastPass_ = now;
        const int32_t ticks = loop_.Advance(ElapsedTicks(), update, draw);
        // Waiting for the next tick, or paused: a millisecond's rest instead of spinning.
        if (loop_.WaitsAfterPass(ticks)) SDL_Delay(1);
    }
}

void SdlDesktopHost::HandleEvent(const SDL_Event& event) {
    SdlGraphicsDevice* device =
        selection_ && selection_->DeviceInUse ? selection_->DeviceInUse.get() : nullptr;
    const uint32_t windowId = device && device->Window() ? SDL_GetWindowID(device->Window()) : 0;
    switch (event.type) {
        case SDL_QUIT:
            Exit();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID != windowId) break;
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) Exit();
            // With an input router the resize reaches the host through the router's callback.
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !services_.EventSink) OnWindowResized();
            break;
        case SDL_RENDER_DEVICE_RESET:
            if (device) device->MarkLost("SDL reset the render device.");
            break;
        default:
            break;
    }
    if (services_.EventSink && !exitRequested_) services_.EventSink->HandleEvent(event);
}

void SdlDesktopHost::InjectScheduledTaps() {
    if (!selection_ || !selection_->DeviceInUse) return;
    SDL_Window* window = selection_->DeviceInUse->Window();
    while (!scheduledTaps_.empty() && scheduledTaps_.front().DueFrame <= presentedFrames_) {
        const ScheduledTap tap = scheduledTaps_.front();
        scheduledTaps_.pop_front();
        int width = 0, height = 0;
        SDL_GetWindowSize(window, &width, &height);
        const int x = static_cast<int>(tap.X * width), y = static_cast<int>(tap.Y * height);
        SDL_Event event{};
        if (tap.Type == ScheduledTap::Kind::Motion) {
            event.type = SDL_MOUSEMOTION;
            event.motion.windowID = SDL_GetWindowID(window);
            event.motion.which = 0;
            event.motion.state = 0;
            event.motion.x = x;
            event.motion.y = y;
        } else {
            const bool down = tap.Type == ScheduledTap::Kind::ButtonDown;
            event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            event.button.windowID = SDL_GetWindowID(window);
            event.button.which = 0;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = 0;
            event.button.x = x;
            event.button.y = y;
        }
        event.common.timestamp = SDL_GetTicks();
        SDL_PushEvent(&event);
    }
}

void SdlDesktopHost::InjectScheduledInputs() {
    SDL_Window* window = selection_->DeviceInUse->Window();
    while (!scheduledInputs_.empty() && scheduledInputs_.front().DueFrame <= presentedFrames_) {
        const ScheduledInput input = scheduledInputs_.front();
        scheduledInputs_.pop_front();
        if (input.Type == ScheduledInput::Kind::Resize) {
            // A real resize: the window system answers with the same events a dragged border sends.
            SDL_SetWindowSize(window, input.Width, input.Height);
            continue;
        }
        SDL_Event event{};
        event.common.timestamp = SDL_GetTicks();
        if (input.Type == ScheduledInput::Kind::Wheel) {
            int width = 0, height = 0;
            SDL_GetWindowSize(window, &width, &height);
            SDL_WarpMouseInWindow(window, static_cast<int>(input.X * width),
                                  static_cast<int>(input.Y * height));
            event.type = SDL_MOUSEWHEEL;
            event.wheel.windowID = SDL_GetWindowID(window);
            event.wheel.which = 0;
            event.wheel.y = static_cast<Sint32>(input.Amount);
            event.wheel.preciseY = static_cast<float>(input.Amount);
            event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
            SDL_PushEvent(&event);
            continue;
        }
        const SDL_Keycode key = SDL_GetKeyFromName(input.Key.c_str());
        event.key.windowID = SDL_GetWindowID(window);
        event.key.keysym.sym = key;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        SDL_PushEvent(&event);
        event.type = SDL_KEYUP;
        event.key.state = SDL_RELEASED;
        SDL_PushEvent(&event);
    }
}

void SdlDesktopHost::Update(float milliseconds) {
    if (CustomLevelSession::Refusal()) return;
    GameLifecycle::Tick(milliseconds);
    // A playtest level the build refused is never shown: the run ends before the next frame.
    if (CustomLevelSession::Refusal()) exitRequested_ = true;
    // A key press the core did not take during this tick is dropped.
    pressedKeys_.clear();
    // On the game's clock when stepped, so that a scripted run writes its preferences at the same frames
    // whatever the machine's speed.
    const int64_t elapsed = loop_.Stepped() ? loop_.TicksRun() * SdlHostLoop::TickLength : ElapsedTicks();
    if (elapsed >= nextPreferencesFlush_) {
        Preferences::Update(false);
        nextPreferencesFlush_ = elapsed + 10'000'000;
    }
}

void SdlDesktopHost::Draw() {
    if (CustomLevelSession::Refusal()) return;
    if (!scheduledLosses_.empty() && scheduledLosses_.front() <= presentedFrames_) {
        scheduledLosses_.pop_front();
        RecoverDevice("Loss injected at frame " + std::to_string(presentedFrames_) + ".");
        return;
    }
    GuardDevice([this] { DrawFrame(); });
}

void SdlDesktopHost::DrawFrame() {
    SdlGraphicsDevice& device = *selection_->DeviceInUse;
    frameAcquired_ = device.AcquireFrame();
    if (!frameAcquired_) return;
    // No clear here: the render backend clears each frame once, and not at all where an opaque picture
    // covers everything.
    movieDrawnThisFrame_ = false;
    Renderer::BeginFrame();
    try {
        GameLifecycle::OnDrawFrame();
    } catch (...) {
        Renderer::EndFrame();
        frameAcquired_ = false;
        throw;
    }
    Renderer::EndFrame();
    if (!movieDrawnThisFrame_) {
        moviePressArmed_ = false;
        Renderer::CopyFromRenderTargetToScreen();
    }
    device.Flush();
    ++presentedFrames_;
    while (!scheduledShots_.empty() && scheduledShots_.front().Frame <= presentedFrames_) {
        const ScheduledShot shot = scheduledShots_.front();
        scheduledShots_.pop_front();
        WriteScreenshot(shot.Path);
    }
    const bool limitReached = options_.FrameLimit > 0 && presentedFrames_ >= options_.FrameLimit;
    if (limitReached && options_.ScreenshotPath) WriteScreenshot(*options_.ScreenshotPath);
    device.Present();
    // Once the first frame is on its way to the screen, not before: the time is the player's wait.
    if (presentedFrames_ == 1) ReportBoot();
    frameAcquired_ = false;
    replacementsWithoutFrame_ = 0;
    if (limitReached) exitRequested_ = true;
    if (presentedFrames_ == 1 && FirstFramePresented) FirstFramePresented();
    if (presentedFrames_ == 1 && services_.FirstFrameShown) services_.FirstFrameShown();
}

void SdlDesktopHost::WriteScreenshot(const std::string& path) {
    DecodedImage image = selection_->DeviceInUse->ReadPixels();
    // The window's surface is opaque; what a driver leaves in the alpha channel is not the picture.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    // The path was tried before the window opened; what fails now (the disk filled up meanwhile) ends
    // the run as a refusal of the command line, not as a crash.
    try {
        SdlAssetPlatform::SavePng(image, path);
    } catch (const std::runtime_error& failure) {
        Log::WriteException(*HostLog(), SdlDesktopHostLog::ScreenshotFailed, failure, path);
        if (!pictureFailure_) pictureFailure_ = std::string(failure.what());
        exitRequested_ = true;
    }
}

bool SdlDesktopHost::AnyPointerDown() const {
    // The router's pointers, not the mouse's own state: a touch counts, and a press the router let go
    // (focus lost, input cleared) does not.
    return services_.PointerDown && services_.PointerDown();
}

void SdlDesktopHost::DrawMovie() {
    Renderer::FlushQuads();
    if (!frameAcquired_ || !selection_ || !selection_->DeviceInUse) return;
    SdlGraphicsDevice& device = *selection_->DeviceInUse;
    movieDrawnThisFrame_ = true;
    // The movie goes straight into the window, whatever target the frame was drawn in; black until its
    // first picture (a picture covers the whole surface, so the window is not cleared under it).
    SDL_SetRenderTarget(device.Renderer(), nullptr);
    const std::shared_ptr<MovieMgr> movies = Application::SharedMovieMgr();
    const std::shared_ptr<IVideoPlayer> player = movies->Player();
    const auto frame = player && player->IsTextureReady()
                           ? std::dynamic_pointer_cast<SdlVideoFrameTexture>(player->GetTexture())
                           : nullptr;
    if (!frame || !frame->Texture()) {
        device.Clear(0xFF000000u);
        return;
    }
    if (AnyPointerDown()) {
        MoviePressAction action = MoviePressAction::Ignore;
        if (moviePressArmed_) action = player->IsPaused() ? MoviePressAction::Resume : MoviePressAction::Skip;
        if (action == MoviePressAction::Resume) {
            Log::Write(*HostLog(), SdlDesktopHostLog::MoviePress, "Resume");
            movies->Resume();
            moviePressArmed_ = false;
        } else if (action == MoviePressAction::Skip) {
            Log::Write(*HostLog(), SdlDesktopHostLog::MoviePress, "Skip");
            movies->Stop();
            device.Clear(0xFF000000u);
            return;
        }
    } else {
        moviePressArmed_ = true;
    }
    const Rectangle& view = ScreenPresentation::Current().SurfaceRect;
    const SDL_Rect target{static_cast<int>(view.x), static_cast<int>(view.y), static_cast<int>(view.w),
                          static_cast<int>(view.h)};
    // On the software driver the player made the picture this size: a plain copy (only between a resize
    // and the next picture is it stretched, without filtering). A graphics driver scales it, filtered.
    const bool scaled = frame->Width() != target.w || frame->Height() != target.h;
    const bool processors = SdlVideoFrameTexture::ShowAtDrawnSize(device.Renderer());
    if (scaled && processors) device.Clear(0xFF000000u);
    SDL_SetTextureScaleMode(frame->Texture(), processors ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_SetRenderTarget(device.Renderer(), nullptr);
    SDL_SetTextureBlendMode(frame->Texture(), SDL_BLENDMODE_NONE);
    SDL_RenderCopy(device.Renderer(), frame->Texture(), nullptr, &target);
}

void SdlDesktopHost::ReportBoot() {
    double elapsed = static_cast<double>(ElapsedTicks()) / 10'000.0;
    if (const std::optional<double> sinceStart = MillisecondsSinceProcessStart()) elapsed = *sinceStart;
    Log::Write(*HostLog(), SdlDesktopHostLog::Booted, elapsed, MemoryReport::Describe());
}

void SdlDesktopHost::OnFocusChanged(bool focused) {
    Log::Write(*HostLog(), SdlDesktopHostLog::FocusChanged, focused);
    // A stepped run plays one tick a frame whatever the window system does: its focus changes reach SDL
    // a wall-clock moment after the window system sends them, and a pause would skip as many ticks as
    // frames were drawn meanwhile.
    if (loop_.Stepped()) return;
    if (focused) {
        GameLifecycle::ResumeRuntime();
    } else {
        if (options_.FrameLimit == 0) {
            if (const auto root = Application::CurrentRootController(); root && root->activeChildID != -1) {
                if (const auto child = root->GetChild(root->activeChildID)) child->EnsurePaused();
            }
        }
        GameLifecycle::PauseRuntime();
    }
    // Time away is not made up: the clock starts again when the loop pauses or resumes. A focus change
    // that leaves it running (the window's first focus, a run with a frame limit) keeps the ticks due,
    // among them the one the first frame is drawn on.
    const bool paused = !focused && options_.FrameLimit == 0;
    if (paused == loop_.paused) return;
    loop_.paused = paused;
    loop_.ResetClock(ElapsedTicks());
}

void SdlDesktopHost::OpenUrl(const std::string& url) {
    try {
        if (!SystemEnvironment::Current().OpenWithDefaultHandler(url))
            throw std::runtime_error("The system would not open '" + url + "'.");
    } catch (const std::exception& ex) {
        Log::WriteException(*HostLog(), SdlDesktopHostLog::OpenUrlFailed, ex, url);
    }
}

// ---- Shutdown

void SdlDesktopHost::SaveState() {
    if (services_.SaveWindowState) services_.SaveWindowState();
    Preferences::RequestSave();
    Preferences::Update(true);
}

void SdlDesktopHost::ReleaseAudio() {
    // Every sound and the music the core holds is stopped and released while the backend still exists;
    // only then does the core forget the backend and the host drop the last reference to it.
    if (const std::shared_ptr<MovieMgr> movies = Application::SharedMovieMgr(); movies && movies->Player())
        movies->Stop();
    if (SoundMgr::AudioBackend || audio_) {
        const std::shared_ptr<SoundMgr>& sounds = SoundMgr::Shared();
        sounds->StopAllSounds();
        SoundMgr::StopMusic();
        for (auto& [name, effect] : sounds->sounds) {
            try {
                if (effect) effect->Dispose();
            } catch (...) {
            }
        }
        sounds->sounds.clear();
        SoundMgr::voice.reset();
    }
    SoundMgr::AudioBackend.reset();
    audio_.reset();
}

void SdlDesktopHost::ReleaseDeviceResources() {
    // Textures the core still holds would outlive the renderer that made them.
    for (Texture2D* texture : Texture2D::Registered()) {
        if (!texture->handle) continue;
        try {
            texture->handle->Dispose();
        } catch (...) {
        }
        texture->handle.reset();
    }
    if (renderBackend_) renderBackend_->DiscardDeviceResources();
    if (assetPlatform_) assetPlatform_->Dispose();
    if (AssetPlatform::Current == assetPlatform_) AssetPlatform::Current.reset();
    if (PlatformServices::RenderBackend == renderBackend_) PlatformServices::RenderBackend.reset();
    renderBackend_.reset();
    assetPlatform_.reset();
}

void SdlDesktopHost::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    // Background work first: the update check and the presence connection are stopped and joined (each
    // waits at most its own time-out) before anything they read goes away.
    if (PlatformServices::UpdateService) PlatformServices::UpdateService->Cancel();
    if (clockStart_) SaveState();
    if (PlatformServices::RichPresence) PlatformServices::RichPresence->Dispose();
    if (services_.ReleaseWindowServices) services_.ReleaseWindowServices();
    ReleaseAudio();
    ReleaseDeviceResources();
    if (servicesFilled_) {
        PlatformServices::UpdateService.reset();
        PlatformServices::RichPresence.reset();
        PlatformServices::FileWatcherFactory.reset();
        PlatformServices::VideoPlayerFactory = nullptr;
        PlatformServices::Window.reset();
        PlatformServices::Cursor.reset();
    }
    if (PlatformServices::HostApp.get() == static_cast<IHostApp*>(this)) PlatformServices::HostApp.reset();
    services_.EventSink.reset();
    if (selection_) {
        try {
            selection_->Dispose();
        } catch (const std::exception& ex) {
            Log::WriteException(*HostLog(), SdlDesktopHostLog::ShutdownReleaseFailed, ex);
        }
        selection_.reset();
    }
    if (sdlInitialised_) {
        SDL_Quit();
        sdlInitialised_ = false;
    }
}

}  // namespace corvx
