// Every shipped level played through the level harness under the real rope physics: its scripted
// solution (tests/support/solutions) wins with all three stars, a swipe that misses every rope leaves
// the candy hanging, and cutting every rope at once where the candy does not hang over the monster
// drops it off the map and loses.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/GameScene.h"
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

class ShippedLevel : public ::testing::TestWithParam<std::string> {
protected:
    void TearDown() override {
        ActivePhysicsConstants::Reset();
        Bungee::Reset();
    }
};

TEST_P(ShippedLevel, ItsSolutionWinsWithThreeStars) {
    const fs::path solution = kSolutions / (fs::path(GetParam()).stem().string() + ".json");
    if (!fs::exists(solution)) GTEST_SKIP() << "no solution yet for " << GetParam();
    LevelPlayer player(LevelPlayer::UseShippedTextures);
    const auto [level, ticks] = player.QueueSolution(solution);
    EXPECT_EQ(level, GetParam());
    std::string error;
    ASSERT_TRUE(player.LoadFile(kMaps / level, &error)) << error;
    const testing::PlayResult result = player.Run(ticks);
    EXPECT_EQ(result.outcome, LevelOutcome::Won) << result.ToString();
    EXPECT_EQ(result.stars, 3) << result.ToString();
    EXPECT_EQ(result.winReports, 1) << result.ToString();
}

TEST_P(ShippedLevel, ASwipeThatMissesLeavesTheCandyHanging) {
    LevelPlayer player(LevelPlayer::UseShippedTextures);
    std::string error;
    ASSERT_TRUE(player.LoadFile(kMaps / GetParam(), &error)) << error;
    // Along the bottom corner, far from every rope.
    player.Swipe(20, {10, 470}, {80, 470}, 4);
    const testing::PlayResult result = player.Run(300);
    EXPECT_EQ(result.outcome, LevelOutcome::Playing) << result.ToString();
    for (const auto& entry : player.Scene().ropes->Entries()) EXPECT_EQ(entry.rope->cutIndex, -1);
    // Still hanging (some swing wide on ropes longer than the distance to their anchors): in play, whole or
    // as the two halves of a split candy, and above the bottom of the map.
    const auto& candy = *player.Scene().Bodies().candies[0];
    const CandyPresence presence = candy.Lifecycle.Presence();
    EXPECT_TRUE(presence == CandyPresence::Present || presence == CandyPresence::Split);
    const auto bodies = player.Scene().Bodies().ActiveBodies();
    EXPECT_FALSE(bodies.empty());
    for (const auto& body : bodies) EXPECT_LT(body->Point->pos.Y, player.Scene().Level().MapSize().Y);
}

TEST_P(ShippedLevel, NoStarIsCollectedBeforeAnyInput) {
    // The candy's first drop and swing on its ropes, untouched for a few seconds, reach no star.
    LevelPlayer player(LevelPlayer::UseShippedTextures);
    std::string error;
    ASSERT_TRUE(player.LoadFile(kMaps / GetParam(), &error)) << error;
    const testing::PlayResult result = player.Run(300);
    EXPECT_EQ(player.Scene().Level().starsCollected, 0) << result.ToString();
}

INSTANTIATE_TEST_SUITE_P(Maps, ShippedLevel, ::testing::ValuesIn(LevelPlayer::ShippedLevelFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return "Level" + fs::path(info.param).stem().string();
                         });

TEST(ShippedLevels, ACandyDroppedBesideTheMonsterFallsOffTheMapAndLoses) {
    // 1_3: the candy hangs to the right of the monster; cut both ropes at once and it falls past it.
    LevelPlayer player(LevelPlayer::UseShippedTextures);
    std::string error;
    ASSERT_TRUE(player.LoadFile(kMaps / "1_3.xml", &error)) << error;
    player.Swipe(10, {250, 60}, {280, 60}, 2, 1);
    player.Swipe(10, {600, 80}, {610, 60}, 2, 2);
    const testing::PlayResult result = player.Run(600);
    EXPECT_EQ(result.outcome, LevelOutcome::Lost) << result.ToString();
    EXPECT_EQ(result.winReports, 0);
    ActivePhysicsConstants::Reset();
    Bungee::Reset();
}

// The game's second level asks for both ropes cut: a mouse player cuts them with two swipes, one after the
// other, either rope first. Half a second between them still wins all three stars.
TEST(ShippedLevels, TheSecondLevelForgivesTwoQuickSwipesInEitherOrder) {
    const Vector left[2] = {{765, 80}, {788, 80}};
    const Vector right[2] = {{792, 80}, {815, 80}};
    for (const bool leftFirst : {true, false}) {
        for (const int apart : {0, 6, 15, 22, 30}) {
            SCOPED_TRACE(std::string(leftFirst ? "left" : "right") + " first, " + std::to_string(apart) +
                         " ticks apart");
            LevelPlayer player(LevelPlayer::UseShippedTextures);
            std::string error;
            ASSERT_TRUE(player.LoadFile(kMaps / "1_2.xml", &error)) << error;
            const Vector* first = leftFirst ? left : right;
            const Vector* second = leftFirst ? right : left;
            // Two fingers at once, or one mouse whose second stroke starts once the first was released.
            player.Swipe(10, first[0], first[1], 3, apart == 0 ? 1 : 0);
            player.Swipe(10 + apart, second[0], second[1], 3, apart == 0 ? 2 : 0);
            const testing::PlayResult result = player.Run(400);
            EXPECT_EQ(result.outcome, LevelOutcome::Won) << result.ToString();
            EXPECT_EQ(result.stars, 3) << result.ToString();
            ActivePhysicsConstants::Reset();
            Bungee::Reset();
        }
    }
}

}  // namespace
}  // namespace corvx
