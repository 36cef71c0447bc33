// A whole windowed run in a child process (offscreen video, software device, two frames), checking the
// shutdown order: background services stopped while they are still in their slots, every slot emptied,
// every sound released before the audio backend goes, and the preferences written; in a run of one
// frame, that the audio is prepared off the start's own thread and only then opened; and with the
// game's own input services, that a gamepad plugged in before the start is opened once the first frame
// is shown (not before) and its Back reaches the game through the host's event sink; and that the window
// taking the focus as it opens does not hold the first frame back by a tick.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include <SDL.h>

#include "app/Application.h"
#include "audio/MovieMgr.h"
#include "audio/SoundMgr.h"
#include "host/DesktopHostServices.h"
#include "host/DesktopMediaServices.h"
#include "host/HostEventSink.h"
#include "host/SdlDesktopHost.h"
#include "platform/IRenderBackend.h"
#include "platform/IRichPresence.h"
#include "platform/IUpdateService.h"
#include "platform/PlatformServices.h"
#include "save/FilePreferenceStore.h"
#include "save/PreferencesFixture.h"
#include "support/FakeAudioBackend.h"
#include "support/PlayingMovie.h"

namespace corvx {
namespace {

std::vector<std::string>& Failures() {
    static std::vector<std::string> failures;
    return failures;
}

void Check(bool ok, const std::string& what) {
    if (!ok) Failures().push_back(what);
}

// What every run here starts from: no display or sound device, and the saves in a folder of its own.
class OffscreenStart {
public:
    OffscreenStart() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        PlatformServices::PreferenceStore = std::make_shared<FilePreferenceStore>(saves_.Path().string());
    }
    const std::filesystem::path& Path() const { return saves_.Path(); }

private:
    testing::TempFolder saves_;
};

// A windowed run on the software drawing that ends by itself after `frames` frames.
HostOptions SoftwareRun(int frames) {
    HostOptions options;
    options.Renderer = RendererRequest::Software;
    options.FrameLimit = frames;
    return options;
}

// Runs the host to its end; a failure is one of the verdict's, not the end of the child.
void RunRecordingFailure(SdlDesktopHost& host) {
    try {
        host.Run({});
    } catch (const std::exception& ex) {
        Failures().push_back(std::string("the run failed: ") + ex.what());
    }
}

// Reports what failed and ends the child at once (no static destructors after SDL and the host are
// gone), removing its save folder first, which the early exit would otherwise leave behind.
[[noreturn]] void ExitWithVerdict(const OffscreenStart& start) {
    for (const std::string& failure : Failures()) std::fprintf(stderr, "FAILED: %s\n", failure.c_str());
    std::fflush(stderr);
    std::error_code ignored;
    std::filesystem::remove_all(start.Path(), ignored);
    std::_Exit(Failures().empty() ? 0 : 1);
}

class WatchedAudio : public testing::FakeAudioBackend {
public:
    ~WatchedAudio() override {
        destroyed = true;
        Check(!SoundMgr::AudioBackend, "the core still held the audio backend when it went");
        for (const auto& effect : effects) {
            Check(effect->disposeCount > 0, "effect " + effect->path + " outlived the audio backend");
            for (const auto& instance : effect->instances)
                Check(instance->disposeCount > 0,
                      "an instance of " + effect->path + " outlived the audio backend");
        }
    }
    static inline bool destroyed = false;
};

class CountingUpdates : public IUpdateService {
public:
    void StartIfNeeded() override {}
    bool TryConsumeUpdate(UpdateInfo&) override { return false; }
    void Cancel() override {
        ++cancels;
        Check(PlatformServices::UpdateService.get() == this,
              "the update check was stopped after its slot was emptied");
    }
    static inline int cancels = 0;
};

class CountingPresence : public IRichPresence {
public:
    void Setup() override {}
    void MenuPresence() override {}
    void SetLevelPresence(int32_t, int32_t, int32_t, bool, const std::optional<std::string>&,
                          std::optional<int32_t>, std::optional<int32_t>) override {}
    void Dispose() override {
        ++disposals;
        Check(PlatformServices::RichPresence.get() == this,
              "the presence was disposed after its slot was emptied");
    }
    static inline int disposals = 0;
};

[[noreturn]] void RunAndJudge() {
    OffscreenStart saves;

    DesktopHostServices services;
    services.OpenAudio = [](const std::string&) { return std::make_shared<WatchedAudio>(); };
    services.MakeUpdateService = [] { return std::make_shared<CountingUpdates>(); };
    services.MakeRichPresence = [] { return std::make_shared<CountingPresence>(); };
    const HostOptions options = SoftwareRun(2);
    std::ostringstream out;
    SdlDesktopHost host(options, out, services);
    host.FirstFramePresented = [] {
        // A cached effect with a looping instance and a one-shot one, as the core holds them mid-game.
        const std::shared_ptr<SoundMgr>& sounds = SoundMgr::Shared();
        auto effect = SoundMgr::AudioBackend->LoadSound("sounds/held");
        sounds->sounds["held"] = effect;
        auto loop = effect->CreateInstance();
        loop->IsLooped(true);
        loop->Play();
        sounds->loops.push_back({effect, loop});
        auto once = effect->CreateInstance();
        once->Play();
        sounds->effects.push_back({effect, once});
    };
    RunRecordingFailure(host);
    host.Dispose();

    Check(out.str() == "[sdl] presented 2 frames; active controller = startup\n",
          "summary line '" + out.str() + "'");
    Check(WatchedAudio::destroyed, "the audio backend was never released");
    Check(CountingUpdates::cancels == 1, "the update check was not stopped once");
    Check(CountingPresence::disposals == 1, "the presence was not disposed once");
    Check(!PlatformServices::UpdateService && !PlatformServices::RichPresence && !PlatformServices::HostApp &&
              !PlatformServices::RenderBackend && !PlatformServices::FileWatcherFactory &&
              !PlatformServices::VideoPlayerFactory,
          "a service slot still held a disposed service");
    Check(std::filesystem::exists(saves.Path() / "qvr_preferences.json"),
          "the preferences were not written on quit");
    Check(std::filesystem::exists(saves.Path() / "renderer.txt"), "no crash marker beside the saves");
    ExitWithVerdict(saves);
}

[[noreturn]] void PrepareThenOpenAudio() {
    OffscreenStart saves;

    static std::atomic<bool> prepared{false};
    static std::thread::id preparedOn;
    static bool openedAfter = false, opened = false;
    DesktopHostServices services;
    services.PrepareAudio = [] {
        preparedOn = std::this_thread::get_id();
        // Slower than the rest of the start before the audio opens: the host must wait for it.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        prepared = true;
    };
    services.OpenAudio = [](const std::string&) {
        opened = true;
        openedAfter = prepared;
        return std::make_shared<testing::FakeAudioBackend>();
    };
    const HostOptions options = SoftwareRun(1);
    std::ostringstream out;
    SdlDesktopHost host(options, out, services);
    RunRecordingFailure(host);
    host.Dispose();
    Check(out.str() == "[sdl] presented 1 frames; active controller = startup\n",
          "summary line '" + out.str() + "'");
    Check(opened, "the audio was never opened");
    Check(openedAfter, "the audio was opened before its preparation had ended");
    Check(preparedOn != std::thread::id() && preparedOn != std::this_thread::get_id(),
          "the audio was not prepared on a thread of its own");
    ExitWithVerdict(saves);
}

[[noreturn]] void GamepadPluggedBeforeTheStart() {
    OffscreenStart saves;
    // Without a focused window SDL drops gamepad input unless told otherwise.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // The pad is there before the game starts; SDL's joysticks run for it, not yet its gamepads.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        std::fprintf(stderr, "SKIPPED: SDL joysticks cannot start here: %s\n", SDL_GetError());
        ExitWithVerdict(saves);
    }
    const int device =
        SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, SDL_CONTROLLER_BUTTON_MAX, 0);
    Check(device >= 0, std::string("no virtual gamepad: ") + SDL_GetError());
    const SDL_JoystickID pad = SDL_JoystickGetDeviceInstanceID(device);

    // The game's own input services, as the program builds them; the cut-scene player is a stand-in.
    DesktopHostServices services;
    const std::shared_ptr<DesktopMediaState> media = DesktopMediaServices::AddTo(services);
    const auto movie = std::make_shared<testing::PlayingMovie>();
    services.VideoPlayerFactory = [movie](std::function<double()>) { return movie; };
    const std::shared_ptr<HostEventSink> sink = services.EventSink;
    const HostOptions options = SoftwareRun(3);
    std::ostringstream out;
    SdlDesktopHost host(options, out, services);
    DesktopMediaServices::Bind(*media, &host);
    bool startedBeforeFirstFrame = true;
    host.FirstFramePresented = [&] {
        startedBeforeFirstFrame =
            SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0 || SDL_GameControllerFromInstanceID(pad) != nullptr;
    };
    RunRecordingFailure(host);
    Check(!startedBeforeFirstFrame, "the gamepads were started before the first frame was shown");
    Check(SDL_GameControllerFromInstanceID(pad) != nullptr,
          "the pad plugged in before the start is not open");

    // Its Back, as SDL reports it, handed to the host's event sink: it ends a playing cut-scene.
    Application::SharedMovieMgr()->PlayURL("intro", false);
    Check(movie->playing, "the stand-in cut-scene did not start");
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(pad);
    Check(stick != nullptr, "the pad has no joystick");
    if (stick) {
        SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_BACK, 1);
        SDL_JoystickUpdate();
        SDL_Event event;
        while (SDL_PollEvent(&event)) sink->HandleEvent(event);
    }
    Check(movie->stops == 1,
          "the pad's Back did not reach the game (" + std::to_string(movie->stops) + " stops)");
    host.Dispose();
    ExitWithVerdict(saves);
}

// Hands every event to the game's own sink and counts the loop's passes (one Update each).
class PassCountingSink final : public HostEventSink {
public:
    explicit PassCountingSink(std::shared_ptr<HostEventSink> inner) : inner_(std::move(inner)) {}
    bool HandleEvent(const SDL_Event& event) override {
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            focusSeen = true;
        return inner_->HandleEvent(event);
    }
    void Update(double dt) override {
        ++passes;
        inner_->Update(dt);
    }
    int passes = 0;
    bool focusSeen = false;

private:
    std::shared_ptr<HostEventSink> inner_;
};

[[noreturn]] void FocusedAsItOpens() {
    OffscreenStart saves;

    DesktopHostServices services;
    const std::shared_ptr<DesktopMediaState> media = DesktopMediaServices::AddTo(services);
    const auto sink = std::make_shared<PassCountingSink>(services.EventSink);
    services.EventSink = sink;
    // A window manager focuses the window it has just mapped: the event waits in SDL's queue for the
    // loop's first pass.
    services.WindowAttached = [attach = services.WindowAttached](SDL_Window* window) {
        attach(window);
        SDL_Event focus{};
        focus.type = SDL_WINDOWEVENT;
        focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        focus.window.windowID = SDL_GetWindowID(window);
        SDL_PushEvent(&focus);
    };
    const HostOptions options = SoftwareRun(1);
    std::ostringstream out;
    SdlDesktopHost host(options, out, services);
    DesktopMediaServices::Bind(*media, &host);
    int passesBeforeFirstFrame = -1;
    host.FirstFramePresented = [&] { passesBeforeFirstFrame = sink->passes; };
    RunRecordingFailure(host);
    host.Dispose();
    Check(sink->focusSeen, "the focus event never reached the game");
    // The start leaves one tick due; taking the focus must not start the clock again and make the first
    // frame wait a sixtieth of a second (passes of a millisecond's rest) for its tick.
    Check(passesBeforeFirstFrame == 1,
          "the first frame came on pass " + std::to_string(passesBeforeFirstFrame) + ", not the first");
    ExitWithVerdict(saves);
}

TEST(SdlDesktopHostShutdown, ReleasesServicesSoundsAndTheDeviceInOrderAndSavesThePreferences) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunAndJudge(), ::testing::ExitedWithCode(0), "");
}

TEST(SdlDesktopHostStart, PreparesTheAudioOnAThreadOfItsOwnAndOpensItOnlyAfterwards) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(PrepareThenOpenAudio(), ::testing::ExitedWithCode(0), "");
}

TEST(SdlDesktopHostStart, OpensAGamepadPluggedInBeforeTheStartOnceTheFirstFrameIsShown) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(GamepadPluggedBeforeTheStart(), ::testing::ExitedWithCode(0), "");
}

TEST(SdlDesktopHostStart, DrawsTheFirstFrameOnTheFirstPassWhenTheWindowTakesTheFocusAsItOpens) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(FocusedAsItOpens(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace corvx
