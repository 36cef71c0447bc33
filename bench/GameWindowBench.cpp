// Frames per second of the real game drawn into a 1920x1080 window on the "opengl" and "software" drivers:
// the main menu and the shipped level with the most objects, each in a child process of its own, which
// reports the game's frame rate, the floor's (the same window only cleared and presented) measured in the
// same run, and its peak memory. Under Xvfb the window is a real X window; without a display SDL's
// offscreen driver stands in.
#include "GameWindowBench.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BenchLevels.h"
#include "app/Application.h"
#include "app/GameBootstrap.h"
#include "app/GameLifecycle.h"
#include "app/HeadlessHost.h"
#include "app/RootController.h"
#include "app/playtest/CustomLevelSession.h"
#include "core/LanguageHelper.h"
#include "core/ScreenPresentation.h"
#include "host/posix/PosixSystemEnvironment.h"
#include "host/posix/ProcessMemory.h"
#include "menus/StartupController.h"
#include "platform/PlatformServices.h"
#include "render/SdlAssetPlatform.h"
#include "render/SdlRenderBackend.h"
#include "render/SdlRenderDevice.h"
#include "render/SdlResourceRegistry.h"

extern char** environ;

namespace corvx {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr double kRunSeconds = 4;
constexpr int kBlock = 30;  // frames of one kind before switching to the other

using Clock = std::chrono::steady_clock;

}  // namespace

int RunGameWindow(const std::string& driver, const std::string& screen) {
    // As the game's entry does: large blocks go back to the system, and the content folder is the one
    // beside this program (not the current folder's, which from the repository lacks the generated files).
    ProcessMemory::ReturnLargeBlocksToSystem();
    PosixSystemEnvironment::InstallForProcess();
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // As the game's software device: the window's own pixels, not a texture on an accelerated renderer.
    if (driver == "software") setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The same pictures whatever the date: December's monster and menu load seasonal sheets besides theirs.
    setenv("CORVX_SEASON_DAY", "2026-07-15", 0);
    std::string error;
    auto device = SdlRenderDevice::Create(driver, kWidth, kHeight, error);
    if (!device) {
        std::printf("error %s\n", error.c_str());
        return 1;
    }
    if (screen == "level") CustomLevelSession::Activate(BusiestLevel().string());
    auto registry = std::make_shared<SdlResourceRegistry>();
    auto backend =
        std::make_shared<SdlRenderBackend>(device->Renderer(), device->SupportsCustomBlendModes(), registry);
    PlatformServices::RenderBackend = backend;
    auto assets = std::make_shared<SdlAssetPlatform>(PlatformServices::GetContentStore(), device->Renderer(),
                                                     backend->PremultipliedTextures(), registry);
    // As the host does: pictures uploaded at the window's scale.
    assets->SetUploadScale(ViewportLayout::Compute(kWidth, kHeight, 1.0f).PixelScale);
    GameBootstrap::Initialize(assets, nullptr, kWidth, kHeight, Language::LANGEN, 1.0f);
    SDL_Renderer* renderer = device->Renderer();
    // One pass of the host: a tick of the fixed step and a frame drawn, flushed and presented.
    const auto gameFrame = [&] {
        GameLifecycle::Tick(16);
        backend->BeginFrame();
        GameLifecycle::OnDrawFrame();
        backend->EndFrame();
        backend->CopyFromRenderTargetToScreen();
        // Reading one pixel waits for the driver to finish the frame, so the time is the frame's own.
        benchmark::DoNotOptimize(device->ReadPixels(0, 0, 1, 1));
        device->Present();
    };
    const auto floorFrame = [&] {
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        benchmark::DoNotOptimize(device->ReadPixels(0, 0, 1, 1));
        device->Present();
    };
    // Screen changes fade over drawn frames, so the way there is played frame by frame.
    const auto playUntil = [&](const std::string& name) {
        for (int i = 0; i < 1800 && HeadlessHost::ActiveControllerName() != name; ++i) gameFrame();
        return HeadlessHost::ActiveControllerName() == name;
    };
    bool reached = false;
    if (screen == "level") {
        reached = playUntil("game");
    } else {
        const auto root = Application::CurrentRootController();
        for (int i = 0; i < 1800 && !root->prebuiltMenu; ++i) gameFrame();
        if (auto startup =
                std::dynamic_pointer_cast<StartupController>(root->GetChild(RootController::StartupChild)))
            startup->splashFinished = true;
        reached = playUntil("menu");
    }
    if (!reached) {
        std::printf("error the %s screen was not reached; %s is active\n", screen.c_str(),
                    HeadlessHost::ActiveControllerName().c_str());
        return 1;
    }
    for (int i = 0; i < 120; ++i) gameFrame();  // past the screen's fade-in; uploads and glyphs made here
    if (const char* folder = std::getenv("CORVX_BENCH_SHOT")) {
        backend->BeginFrame();
        GameLifecycle::OnDrawFrame();
        backend->EndFrame();
        SdlAssetPlatform::SavePng({kWidth, kHeight, device->ReadPixels(0, 0, kWidth, kHeight)},
                                  std::string(folder) + "/game-" + driver + "-" + screen + ".png");
        device->Present();
    }
    backend->ResetStats();
    double gameSeconds = 0, floorSeconds = 0, slowestFrame = 0;
    int64_t gameFrames = 0, floorFrames = 0;
    const auto start = Clock::now();
    const char* seconds = std::getenv("CORVX_BENCH_SECONDS");
    const double runSeconds = seconds ? std::atof(seconds) : kRunSeconds;
    while (std::chrono::duration<double>(Clock::now() - start).count() < runSeconds) {
        auto t0 = Clock::now();
        for (int i = 0; i < kBlock; ++i) {
            const auto before = Clock::now();
            gameFrame();
            slowestFrame =
                std::max(slowestFrame, std::chrono::duration<double>(Clock::now() - before).count());
        }
        auto t1 = Clock::now();
        for (int i = 0; i < kBlock; ++i) floorFrame();
        auto t2 = Clock::now();
        gameSeconds += std::chrono::duration<double>(t1 - t0).count();
        floorSeconds += std::chrono::duration<double>(t2 - t1).count();
        gameFrames += kBlock;
        floorFrames += kBlock;
        if (std::getenv("CORVX_BENCH_TRACE"))
            std::fprintf(stderr, "block %.1f fps\n", kBlock / std::chrono::duration<double>(t1 - t0).count());
    }
    const RenderStats& stats = backend->Stats();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("result %s %.2f %.2f %.1f %.1f %.2f %.2f %.2f %.1f\n", SDL_GetCurrentVideoDriver(),
                static_cast<double>(gameFrames) / gameSeconds,
                static_cast<double>(floorFrames) / floorSeconds,
                static_cast<double>(usage.ru_maxrss) / 1024.0,
                static_cast<double>(stats.flushes) / static_cast<double>(gameFrames),
                static_cast<double>(stats.clearsSkipped) / static_cast<double>(gameFrames),
                static_cast<double>(stats.opaqueFlushes) / static_cast<double>(gameFrames),
                stats.area / static_cast<double>(gameFrames) / (kWidth * kHeight), slowestFrame * 1000);
    std::fflush(stdout);
    // The engine and the device are left to the process's end: only the figures matter here.
    std::_Exit(0);
}

namespace {

// Runs this program again as the child that measures one driver and screen; its figures become counters.
void GameWindow(benchmark::State& state, const std::string& driver, const std::string& screen) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        state.SkipWithError("no pipe");
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> args{self, kGameWindowChildFlag, driver, screen};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::string text;
    for (auto _ : state) {
        pid_t pid = -1;
        const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
        close(pipeEnds[1]);
        char chunk[4096];
        ssize_t got = 0;
        while (spawned == 0 && (got = read(pipeEnds[0], chunk, sizeof chunk)) > 0)
            text.append(chunk, static_cast<size_t>(got));
        if (spawned == 0) waitpid(pid, nullptr, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[0]);
    const size_t at = text.find("result ");
    if (at == std::string::npos) {
        const size_t failed = text.find("error ");
        state.SkipWithError(failed == std::string::npos ? "the measuring child printed nothing"
                                                        : text.substr(failed).c_str());
        return;
    }
    std::istringstream line(text.substr(at + 7));
    std::string video;
    double fps = 0, floorFps = 0, peak = 0, flushes = 0, clearsSkipped = 0, opaque = 0, screens = 0,
           slowest = 0;
    line >> video >> fps >> floorFps >> peak >> flushes >> clearsSkipped >> opaque >> screens >> slowest;
    state.SetLabel(video + " " + BusiestLevel().filename().string());
    state.counters["fps"] = fps;
    state.counters["floor_fps"] = floorFps;
    state.counters["peak_MiB"] = peak;
    state.counters["flushes/frame"] = flushes;
    state.counters["clearsSkipped/frame"] = clearsSkipped;
    state.counters["opaqueFlushes/frame"] = opaque;
    state.counters["screensFilled/frame"] = screens;
    // The fixed step is 1/60 s: a frame slower than that leaves the loop to catch up with extra ticks.
    state.counters["slowest_frame_ms"] = slowest;
}

const bool registered = [] {
    for (const std::string driver : {"opengl", "software"}) {
        for (const std::string screen : {"level", "menu"}) {
            benchmark::RegisterBenchmark(("GameWindow1080p/" + driver + "/" + screen).c_str(), GameWindow,
                                         driver, screen)
                ->Iterations(1)
                ->Unit(benchmark::kSecond);
        }
    }
    return true;
}();

}  // namespace
}  // namespace corvx
