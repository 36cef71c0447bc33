// Cost of a level crowded with one mechanism family: for every family of the catalog (and the stars,
// monsters, tutorial texts and repeated settings), a level holding 1, 10 and as many elements as the
// family's cap, and one holding 1,000 (what a hostile file may ask; the caps load only the first ones);
// then every family at its cap in one level. Each runs its ticks headless in a real scene with the
// game's mechanism catalog and then draws frames into the recording backend. Counters: ticks per second
// of processor time, the processor time of one frame and of the level's load in milliseconds. The
// slowest shipped level is the yardstick.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/MechanismCatalogInstall.h"
#include "app/ProcessState.h"
#include "game/GameScene.h"
#include "game/GameSceneLimits.h"
#include "game/LevelObjectFactory.h"
#include "game/LevelWork.h"
#include "graphics/Texture2D.h"
#include "platform/PlatformServices.h"
#include "support/LevelPlayer.h"
#include "support/RecordingRenderBackend.h"

namespace corvx {
namespace {

// One element of the family at a level point; `i` counts the elements.
using ElementXml = std::function<std::string(size_t i, int x, int y)>;

struct CrowdedFamily {
    std::string family;
    size_t cap = 0;
    ElementXml element;
    bool night = false;
};

std::string At(int x, int y) {
    return " x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"";
}

// A plain element "<name x y extra/>".
ElementXml Plain(std::string name, std::string extra = {}) {
    return [name = std::move(name), extra = std::move(extra)](size_t, int x, int y) {
        return "<" + name + At(x, y) + " " + extra + "/>";
    };
}

ElementXml ForFamily(std::string_view family) {
    if (family == "ants") return Plain("ants", R"(path="40,0, 40,40" moveSpeed="80")");
    if (family == "bamboo") return Plain("pipe", R"(angle="270")");
    if (family == "bombs")
        return [](size_t i, int x, int y) {
            const std::string number = std::to_string(i + 1);
            return i % 2 ? "<axe" + At(x, y) + " axeNumber=\"" + number + "\"/>"
                         : "<bomb" + At(x, y) + " bombNumber=\"" + number + "\"/>";
        };
    if (family == "bouncers") return Plain("bouncer1", R"(size="1" angle="30")");
    if (family == "bubbles") return Plain("bubble");
    if (family == "conveyors")
        return Plain("conveyorBelt", R"(length="120" width="30" velocity="60" direction="forward")");
    if (family == "discs") return Plain("rotatedCircle", R"(size="100" handleAngle="0" oneHandle="true")");
    if (family == "ghosts") return Plain("ghost", R"(radius="-1" grab="true")");
    if (family == "gravity") return Plain("gravitySwitch");
    if (family == "hands")
        return Plain("hand",
                     R"(segmentsCount="1" segment1Angle="0" segment1Length="80" segment1Rotatable="true")");
    if (family == "hats")
        return [](size_t i, int x, int y) {
            return "<sock group=\"" + std::to_string(i % 2) + "\"" + At(x, y) + " angle=\"-90\"/>";
        };
    if (family == "lanterns") return Plain("lantern");
    if (family == "mice") return Plain("mouse", R"(angle="90" radius="35" activeTime="10")");
    if (family == "night")
        return [](size_t i, int x, int y) {
            return "<lightBulb" + At(x, y) + " litRadius=\"210\" bulbNumber=\"" + std::to_string(i + 1) +
                   "\"/>";
        };
    if (family == "pumps") return Plain("pump", R"(angle="0")");
    if (family == "rockets") return Plain("rocket", R"(angle="0" impulse="15")");
    if (family == "snails") return Plain("load");
    if (family == "spikes") return Plain("spike1", R"(size="1")");
    if (family == "steam") return Plain("steamTube");
    if (family == "timefreeze") return Plain("pauseSwitcher");
    if (family == "monsters") return Plain("target");
    if (family == "tutorials")
        // A text of about 1,900 characters that no language table knows: it is shown as written.
        return Plain("tutorialText", "text=\"" + std::string(1900, 'W') + "\" width=\"300\" locale=\"en\"");
    if (family == "settings")
        return [](size_t i, int, int) {
            return "<gameDesign water=\"" + std::to_string(60 + i % 40) +
                   "\" waterSpeed=\"1\" ropePhysicsSpeed=\"1\" useMobilePhysics=\"false\"/>";
        };
    return Plain("star");
}

std::vector<CrowdedFamily> Families() {
    std::vector<CrowdedFamily> families;
    const LevelMechanismServices services = MechanismServices();
    for (const LevelObjectFactory::Family& family : services.catalog.Families())
        families.push_back({family.name, family.cap, ForFamily(family.name), family.name == "night"});
    families.push_back({"stars", GameSceneLimits::MaxStars, ForFamily("stars")});
    families.push_back({"monsters", GameSceneLimits::MaxMonsters, ForFamily("monsters")});
    families.push_back({"tutorials", GameSceneLimits::MaxTutorials, ForFamily("tutorials")});
    // A level's settings given again and again: only the first counts.
    families.push_back({"settings", 1, ForFamily("settings")});
    return families;
}

// Every family at its cap in one level, with as many ropes, stars on circle paths and candies as a level
// may hold: what the caps allow together.
std::string EveryFamilyLevel() {
    std::ostringstream out;
    out << "<level><layer name=\"settings\"><map width=\"853\" height=\"480\"/>"
        << "<gameDesign ropePhysicsSpeed=\"1\" useMobilePhysics=\"false\" nightLevel=\"true\"/></layer>"
        << "<layer name=\"objects\"><target x=\"420\" y=\"420\"/>";
    size_t i = 0;
    auto place = [&i](size_t salt) {
        const size_t k = i++ * 7919 + salt;
        return std::pair{40 + static_cast<int>(k % 773), 40 + static_cast<int>((k / 773) % 400)};
    };
    // What the hostile file asked: 64 candies with two ropes each (the candies' and the ropes' limits and
    // the budget load what they allow).
    constexpr size_t askedCandies = 64;
    for (size_t c = 0; c < askedCandies; ++c) {
        const auto [x, y] = place(1);
        out << "<candy" << At(x, y) << " candyNumber=\"c" << c << "\"/>";
    }
    for (size_t r = 0; r < GameSceneLimits::MaxRopes; ++r) {
        const auto [x, y] = place(2);
        out << "<grab" << At(x, y) << " length=\"90\" radius=\"-1\" candyNumber=\"c" << r % askedCandies
            << "\"/>";
    }
    for (size_t t = 0; t < GameSceneLimits::MaxStars; ++t) {
        const auto [x, y] = place(3);
        out << "<star" << At(x, y) << " path=\"RC30\" moveSpeed=\"120\"/>";
    }
    for (const CrowdedFamily& family : Families()) {
        if (family.family == "stars" || family.family == "settings") continue;
        for (size_t e = 0; e < family.cap; ++e) {
            const auto [x, y] = place(4);
            out << family.element(e, x, y);
        }
    }
    out << "</layer></level>";
    return out.str();
}

// The level: a candy on a rope, the monster and `count` elements of the family spread over the map.
std::string CrowdedLevel(const CrowdedFamily& family, size_t count) {
    std::ostringstream out;
    out << "<level><layer name=\"settings\"><map width=\"853\" height=\"480\"/>"
        << "<gameDesign ropePhysicsSpeed=\"1\" useMobilePhysics=\"false\""
        << (family.night ? " nightLevel=\"true\"" : "") << "/></layer><layer name=\"objects\">"
        << "<candy x=\"400\" y=\"100\"/><grab x=\"400\" y=\"20\" length=\"90\" radius=\"-1\"/>"
        << "<target x=\"420\" y=\"420\"/>";
    const size_t columns = std::max<size_t>(1, static_cast<size_t>(std::ceil(std::sqrt(count * 16.0 / 9.0))));
    const size_t rows = (count + columns - 1) / columns;
    for (size_t i = 0; i < count; ++i) {
        const int x = 40 + static_cast<int>(773 * (i % columns) / columns);
        const int y = 40 + static_cast<int>(400 * (i / columns) / std::max<size_t>(rows, 1));
        out << family.element(i, x, y);
    }
    out << "</layer></level>";
    return out.str();
}

// The processor time of this thread in seconds: on a busy machine it counts the level's own work, not
// the waits for a processor.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Runs `ticks` ticks of the level and then draws `frames` frames, reporting both rates.
void RunLevel(benchmark::State& state, const std::function<bool(testing::LevelPlayer&)>& load, int ticks) {
    ProcessState::Reset();
    auto backend = std::make_shared<testing::RecordingRenderBackend>();
    PlatformServices::RenderBackend = backend;
    constexpr int frames = 10;
    double tickSeconds = 0, frameSeconds = 0, loadSeconds = 0;
    for (auto _ : state) {
        testing::LevelPlayer player(&testing::LevelPlayer::UseShippedTextures);
        auto background = std::make_shared<Texture2D>();
        background->InitWithHandle(std::make_shared<testing::RecordingTextureHandle>(), 1024, 1024);
        player.Scene().SetBackgroundTexture(background);
        const double loading = ThreadSeconds();
        if (!load(player)) {
            state.SkipWithError("level not built");
            break;
        }
        loadSeconds += ThreadSeconds() - loading;
        const double start = ThreadSeconds();
        player.Run(ticks, false);
        const double ran = ThreadSeconds();
        for (int i = 0; i < frames; ++i) {
            backend->ClearCalls();
            player.Scene().Draw();
        }
        const double drawn = ThreadSeconds();
        tickSeconds += ran - start;
        frameSeconds += drawn - ran;
        state.counters["mechanisms"] = double(player.Scene().Mechanisms().Size());
    }
    const double iterations = double(state.iterations());
    if (iterations > 0 && tickSeconds > 0) {
        state.counters["ticks_per_s"] = ticks * iterations / tickSeconds;
        state.counters["frame_ms"] = 1000.0 * frameSeconds / (frames * iterations);
        state.counters["load_ms"] = 1000.0 * loadSeconds / iterations;
    }
    PlatformServices::RenderBackend.reset();
    ProcessState::Reset();
}

void RegisterCrowdedLevels() {
    for (const CrowdedFamily& family : Families()) {
        // Monsters, tutorial texts and settings are also given 9,990 times, as a hostile file did.
        const bool late =
            family.family == "monsters" || family.family == "tutorials" || family.family == "settings";
        std::vector<size_t> counts{1, 10, family.cap, 1000};
        if (late) counts.push_back(9990);
        std::sort(counts.begin(), counts.end());
        counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
        for (const size_t count : counts) {
            // The hostile counts run a tenth of the ticks: before the caps some took minutes.
            const int ticks = count >= 1000 ? 60 : 600;
            const std::string name = "BM_Crowded/" + family.family + "/" + std::to_string(count);
            benchmark::RegisterBenchmark(name.c_str(),
                                         [family, count, ticks](benchmark::State& state) {
                                             const std::string xml = CrowdedLevel(family, count);
                                             RunLevel(
                                                 state,
                                                 [&](testing::LevelPlayer& player) {
                                                     return player.LoadText(
                                                         xml, "maps/crowded_" + family.family + ".xml");
                                                 },
                                                 ticks);
                                         })
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
    // All families at their caps at once, and the same level with every family at 1,000 (the budget over
    // the families keeps what the level loads within it).
    for (const bool hostile : {false, true}) {
        const std::string name = std::string("BM_Crowded/all/") + (hostile ? "1000" : "caps");
        benchmark::RegisterBenchmark(name.c_str(),
                                     [hostile](benchmark::State& state) {
                                         std::string xml = EveryFamilyLevel();
                                         if (hostile) {
                                             std::string more;
                                             for (const CrowdedFamily& family : Families()) {
                                                 if (family.family == "settings") continue;
                                                 for (size_t e = family.cap; e < 400; ++e)
                                                     more += family.element(e, 40 + int(e % 700), 300);
                                             }
                                             xml.insert(xml.rfind("</layer>"), more);
                                         }
                                         RunLevel(
                                             state,
                                             [&](testing::LevelPlayer& player) {
                                                 return player.LoadText(xml, "maps/crowded_all.xml");
                                             },
                                             hostile ? 60 : 600);
                                     })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    // The yardstick: every shipped level timed alone; the slowest one's rates are reported.
    benchmark::RegisterBenchmark(
        "BM_Crowded/shipped_slowest",
        [](benchmark::State& state) {
            const std::filesystem::path maps = std::filesystem::path(CORVX_SOURCE_DIR) / "content/maps";
            std::string slowest;
            double lowest = 0;
            for (const std::string& file : testing::LevelPlayer::ShippedLevelFiles()) {
                // Each level's fastest of three runs: a run the machine slowed down does not make a
                // cheap level the yardstick.
                double seconds = 0;
                for (int run = 0; run < 3; ++run) {
                    testing::LevelPlayer player(&testing::LevelPlayer::UseShippedTextures);
                    if (!player.LoadFile(maps / file)) break;
                    const double start = ThreadSeconds();
                    player.Run(600, false);
                    const double took = ThreadSeconds() - start;
                    seconds = run == 0 ? took : std::min(seconds, took);
                }
                if (seconds <= 0) continue;
                if (slowest.empty() || 600 / seconds < lowest) lowest = 600 / seconds, slowest = file;
            }
            RunLevel(
                state, [&](testing::LevelPlayer& player) { return player.LoadFile(maps / slowest); }, 600);
            state.SetLabel(slowest);
        })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

// --- What one element costs: the rows the level's work budget (game/LevelWork.h) is weighed by ---

// The processor time of one tick and of one frame of a level, in seconds: the fastest of three runs.
struct TickAndFrame {
    double tick = 0, frame = 0;
    double Both() const { return tick + frame; }
};

std::optional<TickAndFrame> Measure(const std::function<bool(testing::LevelPlayer&)>& load, int ticks) {
    ProcessState::Reset();
    auto backend = std::make_shared<testing::RecordingRenderBackend>();
    PlatformServices::RenderBackend = backend;
    constexpr int frames = 30;
    std::optional<TickAndFrame> best;
    for (int run = 0; run < 3; ++run) {
        testing::LevelPlayer player(&testing::LevelPlayer::UseShippedTextures);
        auto background = std::make_shared<Texture2D>();
        background->InitWithHandle(std::make_shared<testing::RecordingTextureHandle>(), 1024, 1024);
        player.Scene().SetBackgroundTexture(background);
        if (!load(player)) break;
        const double start = ThreadSeconds();
        player.Run(ticks, false);
        const double ran = ThreadSeconds();
        for (int i = 0; i < frames; ++i) {
            backend->ClearCalls();
            player.Scene().Draw();
        }
        const TickAndFrame took{(ran - start) / ticks, (ThreadSeconds() - ran) / frames};
        if (!best || took.Both() < best->Both()) best = took;
    }
    PlatformServices::RenderBackend.reset();
    ProcessState::Reset();
    return best;
}

// The yardstick: a tick and a frame of the slowest shipped level.
const TickAndFrame& Yardstick() {
    static const TickAndFrame slowest = [] {
        const std::filesystem::path maps = std::filesystem::path(CORVX_SOURCE_DIR) / "content/maps";
        TickAndFrame most;
        for (const std::string& file : testing::LevelPlayer::ShippedLevelFiles()) {
            const auto took =
                Measure([&](testing::LevelPlayer& player) { return player.LoadFile(maps / file); }, 300);
            if (took && took->Both() > most.Both()) most = *took;
        }
        return most;
    }();
    return slowest;
}

// `count` elements added to the plain level (a candy on a rope and the monster); each element's cost is
// the difference divided by the count, in yardsticks, reported beside its weight (in units of half a
// millisecond of a 1080p frame, game/LevelWork.h: `weight_us` beside `tick_us` and `frame_us`; the frame
// here is drawn into the recording backend, the window's cost rows of GameWindowBench.cpp have the
// pixels).
constexpr size_t kCostCount = 8;

void ReportCost(benchmark::State& state, const std::string& with, const std::string& without, size_t count,
                double weight) {
    const auto load = [](const std::string& xml) {
        return [xml](testing::LevelPlayer& player) { return player.LoadText(xml, "maps/cost.xml"); };
    };
    std::optional<TickAndFrame> more, base;
    for (auto _ : state) {
        more = Measure(load(with), 600);
        base = Measure(load(without), 600);
    }
    if (!more || !base) {
        state.SkipWithError("level not built");
        return;
    }
    const double yard = Yardstick().Both();
    state.counters["tick_us"] = 1e6 * (more->tick - base->tick) / double(count);
    state.counters["frame_us"] = 1e6 * (more->frame - base->frame) / double(count);
    state.counters["cost"] = (more->Both() - base->Both()) / double(count) / yard;
    state.counters["weight"] = weight;
    state.counters["weight_us"] = weight * 500;
    state.counters["yard_us"] = 1e6 * yard;
}

void RegisterElementCosts() {
    for (const CrowdedFamily& family : Families()) {
        if (family.family == "settings") continue;
        const std::string name = "BM_ElementCost/" + family.family;
        benchmark::RegisterBenchmark(
            name.c_str(),
            [family](benchmark::State& state) {
                const LevelMechanismServices catalog = MechanismServices();
                double weight = 0;
                if (family.family == "stars")
                    weight = GameSceneLimits::StarsWork / GameSceneLimits::MaxStars;
                else if (family.family == "monsters")
                    weight = GameSceneLimits::MonstersWork / GameSceneLimits::MaxMonsters;
                else if (family.family == "tutorials")
                    weight = GameSceneLimits::TutorialsWork / GameSceneLimits::MaxTutorials;
                else
                    for (const auto& f : catalog.catalog.Families())
                        if (f.name == family.family && f.cap > 0) weight = f.work / double(f.cap);
                ReportCost(state, CrowdedLevel(family, kCostCount), CrowdedLevel(family, 0), kCostCount,
                           weight);
            })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    // A rope by its length (level units): five ropes on one candy, beside the plain level's one short rope.
    for (const int length : {90, 300, 800, 2000, 5000, 20000}) {
        const std::string name = "BM_ElementCost/rope/" + std::to_string(length);
        benchmark::RegisterBenchmark(
            name.c_str(),
            [length](benchmark::State& state) {
                const auto level = [length](int ropes) {
                    std::string xml =
                        "<level><layer name=\"settings\"><map width=\"853\" height=\"480\"/>"
                        "<gameDesign ropePhysicsSpeed=\"1\" useMobilePhysics=\"false\"/></layer>"
                        "<layer name=\"objects\"><candy x=\"400\" y=\"300\"/>"
                        "<target x=\"420\" y=\"420\"/>";
                    for (int r = 0; r < ropes; ++r)
                        xml += "<grab x=\"" + std::to_string(300 + 50 * r) +
                               "\" y=\"40\" radius=\"-1\" length=\"" + std::to_string(r == 0 ? 90 : length) +
                               "\"/>";
                    return xml + "</layer></level>";
                };
                ReportCost(state, level(5), level(1), 4, LevelWork::Rope(float(length) * 3));
            })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    // A candy on a short rope, beside the plain level.
    benchmark::RegisterBenchmark(
        "BM_ElementCost/candy",
        [](benchmark::State& state) {
            const auto level = [](int candies) {
                std::string xml =
                    "<level><layer name=\"settings\"><map width=\"853\" height=\"480\"/>"
                    "<gameDesign ropePhysicsSpeed=\"1\" useMobilePhysics=\"false\"/></layer><layer "
                    "name=\"objects\">"
                    "<target x=\"420\" y=\"420\"/>";
                for (int c = 0; c < candies; ++c)
                    xml += "<candy x=\"" + std::to_string(100 + 80 * c) + "\" y=\"200\" candyNumber=\"" +
                           std::to_string(c) + "\"/><grab x=\"" + std::to_string(100 + 80 * c) +
                           "\" y=\"100\" radius=\"-1\" length=\"90\" candyNumber=\"" + std::to_string(c) +
                           "\"/>";
                return xml + "</layer></level>";
            };
            ReportCost(state, level(9), level(1), 8, LevelWork::Candy() + LevelWork::Rope(270));
        })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

const bool costsRegistered = (RegisterElementCosts(), true);

const bool registered = (RegisterCrowdedLevels(), true);

}  // namespace
}  // namespace corvx
