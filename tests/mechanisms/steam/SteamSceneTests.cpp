// Steam tubes in a played level: taps on the valve raise the jet, which holds a falling candy up; the
// third tap lowers it again and the candy drops; while time is frozen the jet neither blows nor listens.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/GameScene.h"
#include "mechanisms/MechanismSceneFixture.h"
#include "mechanisms/steam/SteamMechanism.h"
#include "mechanisms/steam/SteamTube.h"
#include "physics/ConstrainedPoint.h"
#include "support/LevelPlayer.h"

namespace corvx {
namespace {

class SteamScene : public testing::MechanismSceneFixture {
protected:
    static std::vector<std::shared_ptr<SteamTube>> Tubes(GameScene& scene) {
        for (const auto& tubes : scene.Mechanisms().InRole<SteamMechanism>()) return tubes->Tubes();
        return {};
    }
};

TEST_F(SteamScene, TheRaisedJetHoldsTheCandyUpAndTheLoweredOneLetsItFall) {
    auto player = Play(R"(<candy x="426" y="150"/><steamTube x="426" y="330"/>)");
    GameScene& scene = player->Scene();
    ASSERT_EQ(Tubes(scene).size(), 1u);
    const auto tube = Tubes(scene)[0];
    const Vector valve{426, 330 + 28};
    player->Tap(1, valve);
    player->Tap(3, valve);
    player->Run(10, false);
    EXPECT_EQ(tube->steamLevel, 2);
    EXPECT_EQ(effects->Count("steam_start_2"), 1);
    EXPECT_EQ(effects->Count("steam_start"), 1);
    player->Run(200, false);
    const float tubeY = player->ToWorld({426, 330}).Y;
    const float held = MainBody(scene).Point->pos.Y;
    EXPECT_LT(held, tubeY - 17.5f * 3);               // above the jet's bottom
    EXPECT_GT(held, tubeY - (141 + 17.5f + 20) * 3);  // and not blown away
    player->Tap(211, valve);
    player->Run(60, false);
    EXPECT_EQ(effects->Count("steam_end"), 1);
    EXPECT_GT(MainBody(scene).Point->pos.Y, held + 50);
}

TEST_F(SteamScene, WhileTimeIsFrozenTheValveIgnoresTapsAndTheJetStands) {
    auto player = Play(R"(<candy x="426" y="150"/><steamTube x="426" y="330"/>)");
    GameScene& scene = player->Scene();
    const auto tube = Tubes(scene).at(0);
    player->Run(2, false);
    scene.Context().SetTimeFrozen(true);
    const float steamTime = tube->steamTime;
    player->Tap(2, {426, 358});
    player->Run(10, false);
    EXPECT_EQ(tube->steamLevel, 0);
    EXPECT_EQ(tube->steamTime, steamTime);
    EXPECT_TRUE(effects->sounds.empty());
}

}  // namespace
}  // namespace corvx
