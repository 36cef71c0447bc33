// The easter egg the scene makes for itself: taps on the classic monster set it off about half the
// time, the level stands still for its four seconds (a swinging candy freezes mid-swing, a swipe cuts
// nothing), and a press dismisses it; the game view draws it over the scene.
#include <gtest/gtest.h>

#include <memory>

#include "game/GameScene.h"
#include "game/SceneEasterEgg.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "presentation/AtlasSheets.h"
#include "presentation/MenuTheme.h"
#include "presentation/TargetAnimationBackendFactory.h"
#include "support/LevelPlayer.h"

namespace corvx {
namespace {

using testing::Level;
using testing::LevelPlayer;

class SceneEasterEgg : public ::testing::Test {
protected:
    void SetUp() override { sheets.AddMonsterSheets(); }
    void TearDown() override {
        MenuTheme::Value = MenuTheme::Classic;
        ActivePhysicsConstants::Reset();
        Bungee::Reset();
    }
    // The classic monster at (600, 400); the candy swings on its rope far from it.
    static std::unique_ptr<LevelPlayer> Load() {
        auto player = std::make_unique<LevelPlayer>([](GameScene& scene) {
            scene.levelStart.level = 1;
            scene.createTargetBackend = [](int32_t type, bool night, bool xmas, bool hat, bool greeting,
                                           bool vantrel) {
                return TargetAnimationBackendFactory::CreateForTarget(type, night, xmas, hat, greeting,
                                                                      vantrel);
            };
        });
        if (!player->LoadText(
                Level(R"(<candy x="330" y="150"/><grab x="200" y="40" length="170" radius="-1"/>)"
                      R"(<target x="600" y="400"/>)")))
            return nullptr;
        return player;
    }
    // Taps the monster from `tick` on until its easter egg plays; the number of taps it took, or -1.
    // `tick` ends as the next tick to play.
    static int TapUntilPlaying(LevelPlayer& player, int& tick) {
        for (int tap = 1; tap <= 40; ++tap) {
            player.Tap(tick, {600, 400});
            player.Run(4, false);
            tick += 4;
            if (player.Scene().easterEgg->IsPlaying()) return tap;
        }
        return -1;
    }
    Vector CandyAt(LevelPlayer& player) { return player.Scene().Bodies().candies[0]->WholeBody->Point->pos; }
    testing::AtlasSheets sheets;
};

TEST_F(SceneEasterEgg, TheSceneHasTheGiantMonsterAndTapsOnItSetItOff) {
    auto player = Load();
    ASSERT_TRUE(player);
    ASSERT_TRUE(std::dynamic_pointer_cast<MimboSceneEasterEgg>(player->Scene().easterEgg));
    player->Run(2, false);
    int tick = 2;
    EXPECT_GT(TapUntilPlaying(*player, tick), 0);
}

TEST_F(SceneEasterEgg, TheLevelStandsStillWhileItPlaysAndMovesOnAfterFourSeconds) {
    auto player = Load();
    ASSERT_TRUE(player);
    player->Run(2, false);
    int tick = 2;
    ASSERT_GT(TapUntilPlaying(*player, tick), 0);
    const Vector frozen = CandyAt(*player);
    for (int second = 0; second < 3; ++second) {
        player->Run(60, false);
        EXPECT_EQ(CandyAt(*player), frozen) << "after " << second + 1 << " s";
    }
    EXPECT_TRUE(player->Scene().easterEgg->IsPlaying());
    player->Run(75, false);
    EXPECT_FALSE(player->Scene().easterEgg->IsPlaying());
    player->Run(10, false);
    EXPECT_NE(CandyAt(*player), frozen);
}

TEST_F(SceneEasterEgg, ASwipeWhileItPlaysOnlyFadesItOutAndCutsNothing) {
    auto player = Load();
    ASSERT_TRUE(player);
    player->Run(2, false);
    int tick = 2;
    ASSERT_GT(TapUntilPlaying(*player, tick), 0);
    player->Run(30, false);  // past the first 150 ms, in which a press is swallowed
    tick += 30;
    const auto egg = std::dynamic_pointer_cast<MimboSceneEasterEgg>(player->Scene().easterEgg);
    ASSERT_TRUE(egg);
    // Across the rope from the hook at (200, 40) to the candy.
    player->Swipe(tick, {150, 90}, {350, 90});
    player->Run(2, false);
    EXPECT_TRUE(egg->Mimbo().Animation().Cancelling());
    player->Run(20, false);  // the 200 ms fade
    EXPECT_FALSE(egg->IsPlaying());
    EXPECT_EQ(
        player->Scene().Cutting().CutAlong(player->ToWorld({150, 90}), player->ToWorld({350, 90}), false),
        1);  // the rope was still whole
}

TEST_F(SceneEasterEgg, TheVantrelThemeNeverStartsIt) {
    MenuTheme::Value = MenuTheme::Vantrel;
    auto player = Load();
    ASSERT_TRUE(player);
    player->Run(2, false);
    int tick = 2;
    EXPECT_EQ(TapUntilPlaying(*player, tick), -1);
}

}  // namespace
}  // namespace corvx
