// Start-up of the windowed game to its first presented frame: the real corvx beside this program (or the
// one CORVX_BENCH_GAME names), started as a child (no audio, one frame) from a fresh folder of its own whose
// settings ask for a 1920x1080 window, timed from the spawn until its log reports the first frame, beside a
// bare SDL program (corvx_bare_window) that opens the same window with the same driver and presents one
// frame, timed the same way. The goal: the game within 1.2 times the bare program ("ratio") on the
// software and the OpenGL drivers, under SDL's offscreen driver and, when a display is there, on the real
// X server. `auto` also waits for the OpenGL check's child process before it picks.
#include "GameWindowBench.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// A child's run: milliseconds from the spawn until a line starting "First frame after" arrives (-1 when
// it never does) and everything the child wrote on its standard output.
struct ChildRun {
    double ms = -1;
    std::string output;
};

ChildRun TimeToFirstFrame(const std::string& program, std::vector<std::string> args,
                          const std::filesystem::path& folder = {}) {
    ChildRun run;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    char chunk[4096];
    ssize_t got = 0;
    while (spawned == 0 && (got = read(pipeEnds[0], chunk, sizeof chunk)) > 0) {
        run.output.append(chunk, static_cast<size_t>(got));
        if (run.ms < 0 && run.output.find("First frame after") != std::string::npos) {
            run.ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
    }
    close(pipeEnds[0]);
    if (spawned == 0) waitpid(pid, nullptr, 0);
    return run;
}

// The text after `key` up to the next space or line end in the game's log ("" when absent).
std::string LoggedWord(const std::string& output, const std::string& key) {
    const size_t at = output.find(key);
    if (at == std::string::npos) return "";
    const size_t from = at + key.size();
    return output.substr(from, output.find_first_of(" \n,", from) - from);
}

// A fresh folder holding a link to the game and its content and a save folder whose settings ask for a
// 1920x1080 window, so that every run starts alike whatever earlier runs left (a window size remembered
// from another display, a renderer marked as crashed).
std::filesystem::path PrivateFolder(const std::filesystem::path& game) {
    const std::filesystem::path folder = corvx::PrivateGameFolder(game, "startup");
    std::ofstream(folder / "Corvanta_SaveData" / "qvr_preferences.json")
        << R"({"PREFS_EXIST":true,"PREFS_VERSION":2,"PREFS_WINDOW_WIDTH":1920,"PREFS_WINDOW_HEIGHT":1080})";
    return folder;
}

// The game's run and the bare SDL program's run with the same window (the driver the game chose and the
// window size it logged), alternated in every iteration so that both see the same load on the machine.
void StartupToFirstFrame(benchmark::State& state, const std::string& renderer, const std::string& video) {
    setenv("SDL_VIDEODRIVER", video.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("NO_COLOR", "1", 1);
    const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const char* chosen = std::getenv("CORVX_BENCH_GAME");
    const std::filesystem::path corvx = chosen ? std::filesystem::path(chosen) : folder / "corvx";
    const std::string bare = (folder / "corvx_bare_window").string();
    if (!std::filesystem::exists(corvx) || !std::filesystem::exists(bare)) {
        state.SkipWithError("corvx or corvx_bare_window is not built beside the benchmark");
        return;
    }
    double total = 0, bareTotal = 0;
    for (auto _ : state) {
        const std::filesystem::path own = PrivateFolder(corvx);
        const ChildRun game =
            TimeToFirstFrame((own / "corvx").string(), {"--renderer", renderer, "--sdl-frames", "1"}, own);
        std::filesystem::remove_all(own);
        if (game.ms < 0) {
            state.SkipWithError("corvx presented no frame");
            return;
        }
        // "Renderer OpenGL, audio ..." and "Window 1280x720 (...)" name the device and size it opened.
        const std::string kind = LoggedWord(game.output, "Sdl.Host Renderer ");
        const std::string size = LoggedWord(game.output, "Sdl.Host Window ");
        const size_t cross = size.find('x');
        if (kind.empty() || cross == std::string::npos) {
            state.SkipWithError("corvx did not log its renderer and window size");
            return;
        }
        const ChildRun baseline = TimeToFirstFrame(bare, {kind == "Software" ? "software" : "opengl",
                                                          size.substr(0, cross), size.substr(cross + 1)});
        if (baseline.ms < 0) {
            state.SkipWithError("the bare SDL program presented no frame");
            return;
        }
        total += game.ms;
        bareTotal += baseline.ms;
        state.SetIterationTime(game.ms / 1000.0);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["ms_to_first_frame"] = total / iterations;
    state.counters["bare_sdl_ms"] = bareTotal / iterations;
    state.counters["ratio"] = bareTotal > 0 ? total / bareTotal : 0;
}

const bool registered = [] {
    // The offscreen driver always; a real X display too when there is one.
    std::vector<std::string> videos = {"offscreen"};
    if (std::getenv("DISPLAY")) videos.push_back("x11");
    for (const std::string& video : videos) {
        for (const std::string renderer : {"software", "opengl", "auto"}) {
            benchmark::RegisterBenchmark(("StartupToFirstFrame/" + renderer + "/" + video).c_str(),
                                         StartupToFirstFrame, renderer, video)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(5);
        }
    }
    return true;
}();

}  // namespace
