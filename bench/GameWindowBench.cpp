// Frames a second of the real game as the player gets them: corvx, through its own host, in a 1920x1080
// window (or the size CORVX_BENCH_SIZE names, as 2560x1440) on the "opengl" and "software" drivers, each
// frame timestamped from outside as it reaches the X server (PresentWatch). Screens: the main menu, the
// pack strip, the level grid and the intro movie (a new player's first Play), reached with the game's
// scripted input and known by its log, the shipped level with the most elements and the slowest shipped
// level (all of them with CORVX_BENCH_ALL_LEVELS=1, or those named in CORVX_BENCH_LEVELS=5_3,6_4, where a
// name with a '/' is a level file's path), and the floor: a bare SDL program presenting the same window
// cleared. Each case reports `fps`, `slowest_frame_ms` and `cpu_ms/frame` over CORVX_BENCH_SECONDS (5)
// after the screen's first second (the movie: 3 s from its first quarter second), and the process's
// `peak_MiB`. A case below the goals is an error and the program exits with 1. Run it under Xvfb at that
// size or larger with the game pinned (`taskset -c 6,7`) and Xvfb elsewhere; the season follows
// CORVX_SEASON_DAY (December's extras cost more).
#include "GameWindowBench.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "BenchLevels.h"
#include "PresentWatch.h"
#include "app/MechanismCatalogInstall.h"
#include "game/GameSceneLimits.h"
#include "game/LevelWork.h"
#include "mechanisms/water/WaterElement.h"

extern char** environ;

namespace corvx {
namespace {

namespace fs = std::filesystem;

// The window's size: 1920x1080, or as CORVX_BENCH_SIZE says (e.g. 2560x1440); the cases are named by its
// height ("GameWindow1440p/...").
struct WindowSize {
    int width = 1920, height = 1080;
};

WindowSize BenchWindow() {
    WindowSize size;
    if (const char* chosen = std::getenv("CORVX_BENCH_SIZE")) {
        int width = 0, height = 0;
        if (std::sscanf(chosen, "%dx%d", &width, &height) == 2 && width > 0 && height > 0 && width <= 16384 &&
            height <= 16384)
            size = {width, height};
        else
            std::fprintf(stderr, "CORVX_BENCH_SIZE: '%s' is not WIDTHxHEIGHT; measuring at 1920x1080\n",
                         chosen);
    }
    return size;
}
// The goals: every frame of the fixed step drawn, no frame after a screen's first second slower than
// 50 ms, and the process under 190 MiB. Frames a second are allowed 2% below 60 for the clock's rounding.
constexpr double kGoalFps = 60 * 0.98;
constexpr double kGoalSlowestMs = 50;
constexpr double kGoalPeakMiB = 190;
// Room to spare on the game's own drawing, so that sixty frames a second hold with other work on the
// machine: processor time a frame at most this on a level, and on the menus and the movie.
constexpr double kGoalSoftwareLevelMs = 8;
constexpr double kGoalSoftwareMenuMs = 10;
// The slowest shipped level as last measured with CORVX_BENCH_ALL_LEVELS=1 (the most processor time a
// frame on both drivers: the bulb's wide glow over the backdrop).
constexpr const char* kSlowestLevel = "5_4";
// The main menu's frame as the menu case found it, per driver: the strip and the grid are reached with
// taps counted from there.
std::map<std::string, int> menuFrame;
bool goalMissed = false;
constexpr const char* kNotReached = "the screen was not reached";

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

fs::path Self() {
    return fs::read_symlink("/proc/self/exe");
}

fs::path Game() {
    const char* chosen = std::getenv("CORVX_BENCH_GAME");
    return chosen ? fs::path(chosen) : Self().parent_path() / "corvx";
}

double MeasureSeconds() {
    const char* seconds = std::getenv("CORVX_BENCH_SECONDS");
    return seconds && std::atof(seconds) > 0 ? std::atof(seconds) : 5.0;
}

// Processor seconds the process `pid` has used so far, all its threads together (-1 when unknown).
double ProcessorSeconds(pid_t pid) {
    std::FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!file) return -1;
    char text[1024] = {};
    const size_t got = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    const char* after = std::strrchr(text, ')');  // the name may hold spaces
    if (!got || !after) return -1;
    unsigned long user = 0, system = 0;
    // Fields 14 and 15 (user and system time); `after` points at the end of field 2.
    if (std::sscanf(after + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) != 2)
        return -1;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Run {
    std::string error;
    double processorSeconds = 0;    // used while measured (from a second after arrival to the end)
    std::vector<double> frames;     // arrival times of the frames at the X server
    std::optional<double> arrived;  // when the log said the screen's loading finished
    int arrivedFrame = 0;           // frames seen by then
    double stoppedAt = 0;           // when the game was asked to end
    double warmUp = 1;              // seconds from the arrival to the measure
    double peakMiB = 0;
    std::string output;
};

// What marks a screen's arrival and how long it is watched.
struct Watching {
    double seconds = 5;  // measured
    double warmUp = 1;   // after the arrival, before the measure
    int arriveAtFrame = 0;
    // Without `arriveAtFrame`: any of these in the log.
    std::vector<std::string> marks{"Loading finished", " ready in "};
    // The run is given up as not reaching its screen after this many frames (0: only after four minutes).
    int giveUpAtFrame = 0;
};

// Starts `program` with `args`, watches its window until `watching.seconds` after the screen arrived (one
// of the log's marks, or `arriveAtFrame` frames) and the warm-up, then ends it with SIGTERM.
Run Play(const fs::path& program, const std::vector<std::string>& args, const fs::path& folder,
         const Watching& watching) {
    const double seconds = watching.seconds, warmUp = watching.warmUp;
    const int arriveAtFrame = watching.arriveAtFrame;
    Run run;
    run.warmUp = watching.warmUp;
    std::string error;
    auto watch = PresentWatch::Open(error);
    if (!watch) {
        run.error = error;
        return run;
    }
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        run.error = "no pipe";
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<std::string> all{program.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        run.error = "cannot start " + program.string();
        return run;
    }
    fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
    const double start = Now();
    int status = 0;
    rusage usage{};
    bool ended = false, stopped = false, measuring = false;
    const auto done = [&] {
        char chunk[4096];
        ssize_t got = 0;
        while ((got = read(pipeEnds[0], chunk, sizeof chunk)) > 0)
            run.output.append(chunk, static_cast<size_t>(got));
        const int seen = static_cast<int>(watch->FrameTimes().size());
        const bool marked =
            std::any_of(watching.marks.begin(), watching.marks.end(),
                        [&](const std::string& mark) { return run.output.find(mark) != std::string::npos; });
        if (!run.arrived && (arriveAtFrame > 0 ? seen >= arriveAtFrame : marked)) {
            run.arrived = Now();
            run.arrivedFrame = seen;
        }
        if (!measuring && run.arrived && Now() > *run.arrived + warmUp) {
            measuring = true;
            run.processorSeconds = -ProcessorSeconds(pid);
        }
        const bool givenUp = !run.arrived && watching.giveUpAtFrame > 0 && seen > watching.giveUpAtFrame;
        if (!stopped &&
            ((run.arrived && Now() > *run.arrived + warmUp + seconds) || Now() > start + 240 || givenUp)) {
            if (measuring) run.processorSeconds += ProcessorSeconds(pid);
            kill(pid, SIGTERM);
            stopped = true;
            run.stoppedAt = Now();
        }
        if (!ended && wait4(pid, &status, WNOHANG, &usage) == pid) ended = true;
        return ended;
    };
    if (!watch->Watch(pid, done)) run.error = "no window of the game appeared";
    while (!done()) poll(nullptr, 0, 10);
    close(pipeEnds[0]);
    run.frames = watch->FrameTimes();
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    if (run.error.empty() && !run.arrived) run.error = kNotReached;
    return run;
}

// The processor budget of a screen on a driver, 0 for none: only the game's own drawing has one (OpenGL
// on a machine without a graphics card is drawn by its driver on the processors, at about three times the
// cost, and `auto` passes it over there).
double ProcessorBudgetMs(const std::string& driver, const std::string& screen) {
    if (driver != "software") return 0;
    const bool menus = screen == "menu" || screen == "strip" || screen == "grid" || screen == "intro";
    return menus ? kGoalSoftwareMenuMs : kGoalSoftwareLevelMs;
}

void Report(benchmark::State& state, const Run& run, bool checkGoals, double budgetMs = 0) {
    if (!run.error.empty()) {
        state.SkipWithError(run.error.c_str());
        goalMissed = true;
        return;
    }
    const FramePace pace = PaceOf(run.frames, *run.arrived + run.warmUp, run.stoppedAt);
    state.counters["fps"] = pace.fps;
    state.counters["slowest_frame_ms"] = pace.slowestMs;
    state.counters["peak_MiB"] = run.peakMiB;
    state.counters["frames"] = pace.frames;
    // What a frame costs the processors, less swayed than the frames a second by other work on them.
    const double processorMs = pace.frames > 0 ? run.processorSeconds * 1000 / pace.frames : 0;
    if (pace.frames > 0) state.counters["cpu_ms/frame"] = processorMs;
    if (!checkGoals) return;
    std::string missed;
    if (pace.fps < kGoalFps) missed += " fps below 60;";
    if (pace.slowestMs > kGoalSlowestMs) missed += " a frame slower than 50 ms;";
    if (run.peakMiB > kGoalPeakMiB) missed += " peak memory above 190 MiB;";
    if (budgetMs > 0 && processorMs > budgetMs) {
        char text[96];
        std::snprintf(text, sizeof text, " processor time above %.0f ms a frame;", budgetMs);
        missed += text;
    }
    // The figures stay in the report beside what was missed.
    if (!missed.empty()) {
        goalMissed = true;
        state.SetLabel("GOAL MISSED:" + missed);
    }
}

std::vector<std::string> GameArgs(const std::string& driver) {
    const WindowSize window = BenchWindow();
    return {"--renderer",   driver,
            "--sdl-resize", "1:" + std::to_string(window.width) + "x" + std::to_string(window.height),
            "--sdl-frames", "1000000",
            "--log-level",  "debug"};
}

// The screens reached from the main menu by scripted input, counted in the game's frames from the menu's:
// a new player's first Play starts the intro movie (4 s, its pictures pinned to the frames); a press ends
// it and the pack strip shows; a tap on the first pack opens its level grid. Each is known to have arrived by
// a line of the log. The menu's frame is counted from outside, which on a loaded machine may fall short of
// the game's own count (frames drawn before the window was found), and a tap on Play before the menu
// takes input is lost: the run is then made again with Play tapped later.
struct MenuRoute {
    std::vector<std::string> args;
    std::vector<std::string> marks;
    int lastInputFrame = 0;
};

MenuRoute RouteFromMenu(const std::string& screen, int menu, int playAfter) {
    MenuRoute route;
    const int play = menu + playAfter;
    const auto at = [](int frame) { return std::to_string(frame) + ":"; };
    route.args = {"--sdl-tap", at(play) + "0.5,0.67"};
    route.marks = {"Media.Video First frame: "};
    route.lastInputFrame = play;
    if (screen == "intro") return route;
    // A press on the movie ends it; should the movie be over already, it lands on the strip's empty sky
    // (where Escape would take the strip back to the menu).
    route.args.insert(route.args.end(), {"--sdl-tap", at(play + 150) + "0.5,0.04"});
    route.marks = {"Media.Movie Finished intro"};
    route.lastInputFrame = play + 150;
    if (screen == "strip") return route;
    route.args.insert(route.args.end(), {"--sdl-tap", at(play + 400) + "0.5,0.67"});
    route.marks = {"Loading resource 'bgr_01_cover'"};  // the first pack's grid backdrop
    route.lastInputFrame = play + 400;
    return route;
}

// A shipped level by its name ("5_4"), or a level file anywhere by its path (a name with a '/').
fs::path LevelFile(const fs::path& game, const std::string& level) {
    if (level.find('/') != std::string::npos) return fs::absolute(level);
    return game.parent_path() / "content" / "maps" / (level + ".xml");
}

// Frames after the menu's at which Play is tapped, in turn, until the screen is reached.
constexpr int kPlayTapDelays[] = {60, 240, 600};

void GameScreen(benchmark::State& state, const std::string& driver, const std::string& screen) {
    const fs::path game = Game();
    if (!fs::exists(game)) {
        state.SkipWithError("corvx is not built beside the benchmark");
        return;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("NO_COLOR", "1", 1);
    std::vector<std::string> args = GameArgs(driver);
    Watching watching;
    watching.seconds = MeasureSeconds();
    const bool fromMenu = screen == "strip" || screen == "grid" || screen == "intro";
    if (fromMenu) {
        if (!menuFrame.count(driver)) {
            state.SkipWithError("the menu case of this driver did not run first");
            return;
        }
        if (screen == "intro") {
            // The intro is 4 s at 24 pictures a second: from its first picture a quarter second of
            // warm-up, then three seconds.
            watching.warmUp = 0.25;
            watching.seconds = 3;
        }
    } else if (screen != "menu") {
        args.insert(args.end(), {"--level", LevelFile(game, screen).string()});
    }
    Run run;
    for (auto _ : state) {
        for (const int playAfter : kPlayTapDelays) {
            std::vector<std::string> runArgs = args;
            if (fromMenu) {
                const MenuRoute route = RouteFromMenu(screen, menuFrame[driver], playAfter);
                runArgs.insert(runArgs.end(), route.args.begin(), route.args.end());
                watching.marks = route.marks;
                // Well after the last input: the screen shows within a few frames of it.
                watching.giveUpAtFrame = route.lastInputFrame + 300;
            }
            const fs::path folder = PrivateGameFolder(game, "window");
            run = Play(folder / "corvx", runArgs, folder, watching);
            fs::remove_all(folder);
            if (!fromMenu || run.error != kNotReached) break;
        }
    }
    if (screen == "menu" && run.arrived) menuFrame[driver] = run.arrivedFrame;
    Report(state, run, true, ProcessorBudgetMs(driver, screen));
}

// The work budget's weight of a level file's capped elements in milliseconds a frame (a unit is half a
// millisecond): what game/LevelWork.h counts for them.
double WeightMs(const fs::path& file) {
    pugi::xml_document document;
    if (!document.load_file(file.c_str())) return 0;
    const LevelMechanismServices services = MechanismServices();
    double work = 0;
    for (const pugi::xml_node layer : document.document_element().children())
        for (const pugi::xml_node element : layer.children()) {
            const std::string_view name = element.name();
            if (name == "gameDesign" && element.attribute("water").as_float() > 0)
                work += WaterElement::Work;
            else if (name == "star")
                work += GameSceneLimits::StarsWork / GameSceneLimits::MaxStars;
            else if (name == "target")
                work += GameSceneLimits::MonstersWork / GameSceneLimits::MaxMonsters;
            else if (const LevelObjectFactory::Cap* cap = services.catalog.CapFor(name))
                work += LevelWork::Element(*cap, element);
        }
    return work * 0.5;
}

// What a family at its cap costs the window (bench/levels/families/<family>.xml) beside the plain level
// it adds to (a candy on a rope and the monster), in turns twice: `cost_ms` the processor time a frame it
// adds, stepping and drawing, beside `weight_ms`, its weight in the work budget.
void FamilyCost(benchmark::State& state, const std::string& driver, const fs::path& family) {
    const fs::path game = Game();
    const fs::path plain = family.parent_path().parent_path() / "plain.xml";
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("NO_COLOR", "1", 1);
    Watching watching;
    watching.seconds = MeasureSeconds();
    double plainMs = 0, familyMs = 0;
    for (auto _ : state)
        for (int turn = 0; turn < 2; ++turn)
            for (const fs::path& level : {plain, family}) {
                std::vector<std::string> args = GameArgs(driver);
                args.insert(args.end(), {"--level", level.string()});
                const fs::path folder = PrivateGameFolder(game, "window");
                const Run run = Play(folder / "corvx", args, folder, watching);
                fs::remove_all(folder);
                if (!run.error.empty() || !run.arrived) {
                    state.SkipWithError(run.error.empty() ? kNotReached : run.error.c_str());
                    return;
                }
                const FramePace pace = PaceOf(run.frames, *run.arrived + run.warmUp, run.stoppedAt);
                const double ms = pace.frames > 0 ? run.processorSeconds * 1000 / pace.frames : 0;
                (level == plain ? plainMs : familyMs) += ms / 2;
            }
    state.counters["plain_ms"] = plainMs;
    state.counters["level_ms"] = familyMs;
    state.counters["cost_ms"] = familyMs - plainMs;
    state.counters["weight_ms"] = WeightMs(family);
}

// The same window only cleared and presented, as fast as it goes: what presenting alone allows.
void Floor(benchmark::State& state, const std::string& driver) {
    const fs::path bare = Self().parent_path() / "corvx_bare_window";
    Run run;
    Watching watching;
    watching.seconds = MeasureSeconds();
    watching.arriveAtFrame = 1;
    const WindowSize window = BenchWindow();
    for (auto _ : state)
        run = Play(bare, {driver, std::to_string(window.width), std::to_string(window.height), "100000"},
                   fs::current_path(), watching);
    Report(state, run, false);
}

const bool registered = [] {
    std::vector<std::string> levels{BusiestLevel().stem().string(), kSlowestLevel};
    if (const char* chosen = std::getenv("CORVX_BENCH_LEVELS")) {
        levels.clear();
        std::string list = chosen;
        for (size_t at = 0; at <= list.size();) {
            const size_t comma = std::min(list.find(',', at), list.size());
            if (comma > at) levels.push_back(list.substr(at, comma - at));
            at = comma + 1;
        }
    } else if (std::getenv("CORVX_BENCH_ALL_LEVELS")) {
        levels.clear();
        for (const auto& entry : fs::directory_iterator(std::string(CORVX_CONTENT_DIR) + "/maps"))
            if (entry.path().extension() == ".xml") levels.push_back(entry.path().stem().string());
        std::sort(levels.begin(), levels.end());
    }
    const std::string name = "GameWindow" + std::to_string(BenchWindow().height) + "p/";
    for (const std::string driver : {"opengl", "software"}) {
        benchmark::RegisterBenchmark((name + driver + "/floor").c_str(), Floor, driver)
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
        std::vector<std::string> screens{"menu", "strip", "grid", "intro"};
        screens.insert(screens.end(), levels.begin(), levels.end());
        for (const std::string& screen : screens)
            benchmark::RegisterBenchmark((name + driver + "/" + screen).c_str(), GameScreen, driver, screen)
                ->Iterations(1)
                ->Unit(benchmark::kSecond);
    }
    // CORVX_BENCH_COSTS=1: each family's cost on the game's own drawing beside its weight.
    if (std::getenv("CORVX_BENCH_COSTS"))
        for (const auto& entry : fs::directory_iterator(fs::path(CORVX_SOURCE_DIR) / "bench/levels/families"))
            if (entry.path().extension() == ".xml")
                benchmark::RegisterBenchmark((name + "software/cost/" + entry.path().stem().string()).c_str(),
                                             FamilyCost, std::string("software"), entry.path())
                    ->Iterations(1)
                    ->Unit(benchmark::kSecond);
    return true;
}();

}  // namespace

std::filesystem::path PrivateGameFolder(const std::filesystem::path& game, const std::string& tag) {
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() / ("corvx-" + tag + "-bench-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "Corvanta_SaveData");
    std::error_code failed;
    fs::create_hard_link(game, folder / "corvx", failed);
    if (failed) fs::copy_file(game, folder / "corvx");
    fs::create_directory_symlink(fs::absolute(game.parent_path() / "content"), folder / "content");
    return folder;
}

bool GameWindowGoalMissed() {
    return goalMissed;
}

}  // namespace corvx
