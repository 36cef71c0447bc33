// Every scripted solution played as a player with a mouse plays it: one pointer, each swipe over 8 ticks,
// each click holding the button 6, a stroke pressed only once the one before was released, and begun some
// time after the level settled (the script's own strokes are quicker, and it plays from the first tick).
// It wins three stars from two such starts, and every action after the first still wins three stars a
// little early or late: a mouse player has about a quarter of a second to hit each one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "support/LevelPlayer.h"

namespace corvx {
namespace {

namespace fs = std::filesystem;
using testing::LevelOutcome;
using testing::LevelPlayer;
using testing::Solution;

const fs::path kMaps = fs::path(CORVX_SOURCE_DIR) / "content/maps";
const fs::path kSolutions = fs::path(CORVX_SOURCE_DIR) / "tests/support/solutions";

// Two starts after the candy has settled (five seconds), a little under a second apart so that whatever
// moves on its own stands elsewhere at the second.
constexpr int kStarts[] = {300, 347};
// Ticks each later action may come early or late: 15 ticks, a quarter of a second, in all.
constexpr int kLeeway = 7;

testing::PlayResult PlayAsMouse(const Solution& solution) {
    LevelPlayer player(LevelPlayer::UseShippedTextures);
    const int ticks = player.QueuePlay(solution, testing::kMouse);
    std::string error;
    EXPECT_TRUE(player.LoadFile(kMaps / solution.level, &error)) << error;
    const testing::PlayResult result = player.Run(ticks);
    ActivePhysicsConstants::Reset();
    Bungee::Reset();
    return result;
}

bool ThreeStars(const testing::PlayResult& result) {
    return result.outcome == LevelOutcome::Won && result.stars == 3;
}

class MouseSolution : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (!fs::exists(File())) GTEST_SKIP() << "no solution yet for " << GetParam();
    }
    fs::path File() const { return kSolutions / (fs::path(GetParam()).stem().string() + ".json"); }
    Solution Read() const { return Solution::Read(File()); }
};

TEST_P(MouseSolution, WinsThreeStarsFromTwoStartsAfterTheLevelSettled) {
    const Solution solution = Read();
    for (const int start : kStarts) {
        const testing::PlayResult result = PlayAsMouse(solution.Shifted(start));
        EXPECT_TRUE(ThreeStars(result)) << "begun " << start << " ticks in: " << result.ToString();
    }
}

TEST_P(MouseSolution, EachLaterActionWinsThreeStarsAQuarterSecondWide) {
    const Solution settled = Read().Shifted(kStarts[0]);
    for (size_t action = 1; action < settled.strokes.size(); ++action) {
        for (const int shift : {-kLeeway, kLeeway}) {
            const testing::PlayResult result = PlayAsMouse(settled.ShiftedFrom(action, shift));
            EXPECT_TRUE(ThreeStars(result))
                << "action " << action + 1 << " (by tick) and those after it moved by " << shift << ": "
                << result.ToString();
        }
    }
}

// Not run by the suite: prints, for every level, the stars a mouse player wins from each start and how many
// ticks wide the narrowest later action's three-star window is (searched up to 30 ticks either way).
// --gtest_also_run_disabled_tests --gtest_filter='*PrintsTheMouseTable*'
TEST_P(MouseSolution, DISABLED_PrintsTheMouseTable) {
    const Solution solution = Read();
    std::string row = GetParam();
    for (const int start : kStarts) {
        const testing::PlayResult result = PlayAsMouse(solution.Shifted(start));
        row += std::string(" | ") + testing::ToString(result.outcome) + " " + std::to_string(result.stars);
    }
    const Solution settled = solution.Shifted(kStarts[0]);
    int narrowest = 999;
    size_t which = 0;
    for (size_t action = 1; action < settled.strokes.size(); ++action) {
        int early = 0, late = 0;
        while (early < 30 && ThreeStars(PlayAsMouse(settled.ShiftedFrom(action, -(early + 1))))) ++early;
        while (late < 30 && ThreeStars(PlayAsMouse(settled.ShiftedFrom(action, late + 1)))) ++late;
        const int width = ThreeStars(PlayAsMouse(settled.ShiftedFrom(action, 0))) ? early + late + 1 : 0;
        if (width < narrowest) narrowest = width, which = action + 1;
    }
    row += narrowest == 999 ? " | -"
                            : " | " + std::to_string(narrowest) + " (action " + std::to_string(which) + ")";
    std::printf("MOUSE %s\n", row.c_str());
}

INSTANTIATE_TEST_SUITE_P(Solutions, MouseSolution, ::testing::ValuesIn(LevelPlayer::ShippedLevelFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return "Level" + fs::path(info.param).stem().string();
                         });

}  // namespace
}  // namespace corvx
