// Start-up of the windowed game to its first presented frame: the real corvx beside this program, started
// as a child (offscreen video, no audio, one frame), timed from the spawn until its log reports the first
// frame. The goal is under half a second.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Milliseconds from the spawn until the line "First frame after" arrives; -1 when it never does.
double TimeToFirstFrame(const std::string& program, std::vector<std::string> args) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    double elapsed = -1;
    std::string text;
    char chunk[4096];
    ssize_t got = 0;
    while (spawned == 0 && (got = read(pipeEnds[0], chunk, sizeof chunk)) > 0) {
        text.append(chunk, static_cast<size_t>(got));
        if (elapsed < 0 && text.find("First frame after") != std::string::npos) {
            elapsed =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
    }
    close(pipeEnds[0]);
    if (spawned == 0) waitpid(pid, nullptr, 0);
    return elapsed;
}

void StartupToFirstFrame(benchmark::State& state, const std::string& renderer) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("NO_COLOR", "1", 1);
    const std::string corvx =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "corvx").string();
    if (!std::filesystem::exists(corvx)) {
        state.SkipWithError("corvx is not built beside the benchmark");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        const double ms = TimeToFirstFrame(corvx, {"--renderer", renderer, "--sdl-frames", "1"});
        if (ms < 0) {
            state.SkipWithError("corvx presented no frame");
            return;
        }
        total += ms;
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["ms_to_first_frame"] = total / static_cast<double>(state.iterations());
}

const bool registered = [] {
    for (const std::string renderer : {"software", "auto"}) {
        benchmark::RegisterBenchmark(("StartupToFirstFrame/" + renderer).c_str(), StartupToFirstFrame,
                                     renderer)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(5);
    }
    return true;
}();

}  // namespace
