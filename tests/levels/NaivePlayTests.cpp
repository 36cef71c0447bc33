// Every shipped level against the plays a player tries first: one swipe through all ropes (at several
// heights) and every rope cut at once in file order, right at the start and once the candy has settled.
// Beyond a pack's first level neither wins at all, with any number of stars: each level asks for something
// of its own.
// The same swipe is also swept over the candy's first swing: every moment of the first six seconds, at every
// height.
// And each scripted solution also wins with three stars when the player waits for the candy to settle
// first, with its later cuts a little early or late.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/GameScene.h"
#include "game/LevelPlacement.h"
#include "game/RopeRegistry.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "support/LevelPlayer.h"

namespace corvx {
namespace {

namespace fs = std::filesystem;
using testing::LevelOutcome;
using testing::LevelPlayer;

const fs::path kMaps = fs::path(CORVX_SOURCE_DIR) / "content/maps";
const fs::path kSolutions = fs::path(CORVX_SOURCE_DIR) / "tests/support/solutions";

constexpr int kEarly = 10;     // a cut during the candy's opening drop
constexpr int kSettled = 300;  // five seconds: the candy hangs still
constexpr int kPlayTicks = 600;
// How far (in ticks, 1/60 s) a player may miss the moment of each later cut and still win three stars.
constexpr int kWindow = 9;

struct PlayerFixture : ::testing::TestWithParam<std::string> {
    void TearDown() override {
        ActivePhysicsConstants::Reset();
        Bungee::Reset();
    }
};

// The level's place in its pack: 3 for "2_3.xml".
int LevelInPack(const std::string& file) {
    const auto stem = fs::path(file).stem().string();
    const auto cut = stem.find('_');
    return cut == std::string::npos ? 0 : std::stoi(stem.substr(cut + 1));
}

struct Play {
    std::string how;
    int stars = 0;
    bool won = false;
};

std::unique_ptr<LevelPlayer> Loaded(const std::string& level) {
    auto player = std::make_unique<LevelPlayer>(LevelPlayer::UseShippedTextures);
    std::string error;
    EXPECT_TRUE(player->LoadFile(kMaps / level, &error)) << error;
    return player;
}

Play Finish(LevelPlayer& player, std::string how, int ticks) {
    const testing::PlayResult result = player.Run(ticks);
    return {std::move(how), result.stars, result.outcome == LevelOutcome::Won};
}

// One long stroke across the whole map at height `y` (level units), taken at `start`.
Play SwipeAcross(const std::string& level, int start, float y) {
    auto player = Loaded(level);
    player->Swipe(start, {-20, y}, {873, y}, 40);
    return Finish(
        *player,
        "one swipe across at y " + std::to_string(static_cast<int>(y)) + " on tick " + std::to_string(start),
        start + kPlayTicks);
}

// Each rope cut through its middle, one short stroke after the other in the order the file gives them.
Play EachRopeInTurn(const std::string& level, int start) {
    auto player = Loaded(level);
    if (start > 0) player->Run(start, false);
    GameScene& scene = player->Scene();
    int at = start;
    for (const RopeEntry& entry : scene.ropes->Entries()) {
        const auto& parts = entry.rope->parts;
        if (!entry.anchor || parts.size() < 3) continue;
        const size_t m = parts.size() / 2;
        const Vector world = parts[m]->pos;
        const Vector mid{(world.X - scene.Level().MapOrigin().X) / LevelPlacement::LevelScale,
                         (world.Y - scene.Level().MapOrigin().Y) / LevelPlacement::LevelScale};
        // Across the rope: a stroke along it would cut nothing.
        const float dx = parts[m + 1]->pos.X - parts[m - 1]->pos.X,
                    dy = parts[m + 1]->pos.Y - parts[m - 1]->pos.Y;
        const float length = std::max(1e-3f, std::sqrt(dx * dx + dy * dy));
        const Vector across{-dy / length * 20, dx / length * 20};
        player->Swipe(at, {mid.X - across.X, mid.Y - across.Y}, {mid.X + across.X, mid.Y + across.Y}, 3);
        at += 5;
    }
    return Finish(*player, "each rope in turn from tick " + std::to_string(start), kPlayTicks);
}

class NaivePlay : public PlayerFixture {};

// 1-2 teaches that one swipe cuts two ropes: its one swipe is the lesson.
const std::set<std::string> kOneSwipeLessons = {"1_2.xml"};

TEST_P(NaivePlay, DoesNotWinBeyondAPacksFirstLevel) {
    const std::string level = GetParam();
    if (LevelInPack(level) <= 1) GTEST_SKIP() << level << " teaches the basics: a naive cut may win it";
    if (kOneSwipeLessons.contains(level)) GTEST_SKIP() << level << " teaches the one swipe through two ropes";
    std::vector<Play> plays;
    for (const int start : {kEarly, kSettled}) {
        for (float y = 20; y < 480; y += 40) plays.push_back(SwipeAcross(level, start, y));
        plays.push_back(EachRopeInTurn(level, start));
    }
    for (const Play& play : plays)
        EXPECT_FALSE(play.won) << level << ": " << play.how << " wins with " << play.stars << " stars";
}

INSTANTIATE_TEST_SUITE_P(Maps, NaivePlay, ::testing::ValuesIn(LevelPlayer::ShippedLevelFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return "Level" + fs::path(info.param).stem().string();
                         });

// The state a swipe can change: each rope's cut, where every candy body is, and the stars taken.
std::vector<float> StateOf(GameScene& scene) {
    std::vector<float> state;
    for (const RopeEntry& entry : scene.ropes->Entries())
        state.push_back(static_cast<float>(entry.rope ? entry.rope->cutIndex : -2));
    for (const auto& body : scene.Bodies().ActiveBodies()) {
        state.push_back(body->Point->pos.X);
        state.push_back(body->Point->pos.Y);
    }
    state.push_back(static_cast<float>(scene.Level().starsCollected));
    return state;
}

// The first swing swept: a swipe across the map every kSweepStep ticks from the start to kSweepEnd, at
// every kSweepRise units of height. The sanitized build (CI's two processors) sweeps every fourth moment and
// every other height: the full sweep takes about three minutes of processor time unsanitized.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSweepStep = 40;
constexpr int kSweepRise = 40;
#else
constexpr int kSweepStep = 10;
constexpr int kSweepRise = 20;
#endif
constexpr int kSweepEnd = 360;
// A mouse's stroke across the whole window, in as many moves as a swipe of the mouse takes.
constexpr int kSweepMoves = testing::kMouse.swipeMoves;
// Ticks after the release in which a swipe that changed nothing would have shown a change.
constexpr int kQuietTicks = 30;

class NaiveSweep : public PlayerFixture {};

// Levels a swipe across at some moment of the first swing still wins: still to be mended.
const std::set<std::string> kSweepStillToMend = {};

TEST_P(NaiveSweep, NoSwipeAcrossDuringTheFirstSwingWins) {
    const std::string level = GetParam();
    if (LevelInPack(level) <= 1) GTEST_SKIP() << level << " teaches the basics: a naive cut may win it";
    if (kOneSwipeLessons.contains(level)) GTEST_SKIP() << level << " teaches the one swipe through two ropes";
    if (kSweepStillToMend.contains(level)) GTEST_SKIP() << level << " still falls to one swipe: to be mended";
    // The level left alone: a swipe after which nothing differs from it plays on as it does, without a win.
    const int quietAt = kSweepEnd + kSweepMoves + 1 + kQuietTicks;
    std::vector<std::vector<float>> untouched;
    {
        auto player = Loaded(level);
        for (int tick = 0; tick <= quietAt; ++tick) {
            player->Run(1, false);
            untouched.push_back(StateOf(player->Scene()));
        }
        const testing::PlayResult alone = player->Run(kPlayTicks, false);
        ASSERT_NE(alone.outcome, LevelOutcome::Won) << level << " is won untouched: " << alone.ToString();
    }
    int wins = 0;
    for (int start = 0; start <= kSweepEnd; start += kSweepStep) {
        for (int y = kSweepRise; y < 480; y += kSweepRise) {
            auto player = Loaded(level);
            player->Swipe(start, {-20, static_cast<float>(y)}, {873, static_cast<float>(y)}, kSweepMoves);
            const int quiet = start + kSweepMoves + 1 + kQuietTicks;
            testing::PlayResult result = player->Run(quiet + 1);
            if (result.outcome == LevelOutcome::Playing && StateOf(player->Scene()) == untouched[quiet])
                continue;
            if (result.outcome == LevelOutcome::Playing) result = player->Run(start + kPlayTicks - quiet - 1);
            if (result.outcome != LevelOutcome::Won) continue;
            ++wins;
            ADD_FAILURE() << level << ": one swipe across at y " << y << " on tick " << start << " wins with "
                          << result.stars << " stars";
        }
    }
    RecordProperty("wins", wins);
}

INSTANTIATE_TEST_SUITE_P(Maps, NaiveSweep, ::testing::ValuesIn(LevelPlayer::ShippedLevelFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return "Level" + fs::path(info.param).stem().string();
                         });

// The solution's input with every tick moved: all of them by `delay`, the later ones by `shift` more.
fs::path ShiftedSolution(const fs::path& solution, int delay, int shift) {
    std::ifstream in(solution);
    nlohmann::json data = nlohmann::json::parse(in);
    int first = -1;
    for (auto& step : data["input"]) {
        const int tick = step["tick"].get<int>();
        if (first == -1) first = tick;
        step["tick"] = tick + delay + (tick > first ? shift : 0);
    }
    data["ticks"] = data["ticks"].get<int>() + delay + std::max(shift, 0);
    const fs::path out =
        fs::temp_directory_path() / ("corvx-solution-" + std::to_string(std::random_device{}()) + "-" +
                                     solution.stem().string() + ".json");
    std::ofstream(out) << data.dump();
    return out;
}

class SettledSolution : public PlayerFixture {};

TEST_P(SettledSolution, WinsThreeStarsAfterTheCandySettledWithAWindowForEachLaterCut) {
    const fs::path solution = kSolutions / (fs::path(GetParam()).stem().string() + ".json");
    if (!fs::exists(solution)) GTEST_SKIP() << "no solution yet for " << GetParam();
    for (const int shift : {-kWindow, 0, kWindow}) {
        const fs::path shifted = ShiftedSolution(solution, kSettled, shift);
        LevelPlayer player(LevelPlayer::UseShippedTextures);
        const auto [level, ticks] = player.QueueSolution(shifted);
        fs::remove(shifted);
        std::string error;
        ASSERT_TRUE(player.LoadFile(kMaps / level, &error)) << error;
        const testing::PlayResult result = player.Run(ticks);
        EXPECT_EQ(result.outcome, LevelOutcome::Won)
            << "later cuts moved by " << shift << ": " << result.ToString();
        EXPECT_EQ(result.stars, 3) << "later cuts moved by " << shift << ": " << result.ToString();
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, SettledSolution, ::testing::ValuesIn(LevelPlayer::ShippedLevelFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return "Level" + fs::path(info.param).stem().string();
                         });

}  // namespace
}  // namespace corvx
