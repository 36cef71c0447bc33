// Pumps in a played level: a press on the pump blows a puff a moment later that pushes the hanging candy
// away from the mouth with one of the pump sounds; a press beside it does nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/GameScene.h"
#include "mechanisms/MechanismSceneFixture.h"
#include "mechanisms/pumps/Pump.h"
#include "mechanisms/pumps/PumpMechanism.h"
#include "physics/ConstrainedPoint.h"
#include "support/LevelPlayer.h"

namespace corvx {
namespace {

class PumpScene : public testing::MechanismSceneFixture {
protected:
    static std::vector<std::shared_ptr<Pump>> Pumps(GameScene& scene) {
        for (const auto& pumps : scene.Mechanisms().InRole<PumpMechanism>()) return pumps->Pumps();
        return {};
    }
    int PumpSounds() const {
        int n = 0;
        for (const auto& sound : effects->sounds) n += sound.rfind("pump_", 0) == 0 ? 1 : 0;
        return n;
    }
    static constexpr const char* Hanging =
        R"(<candy x="426" y="250"/><grab x="426" y="150" length="100" radius="-1"/>)";
};

TEST_F(PumpScene, APressBlowsAPuffThatPushesTheCandyAwayFromTheMouth) {
    auto player = Play(std::string(Hanging) + R"(<pump x="426" y="400" angle="-90"/>)");
    GameScene& scene = player->Scene();
    ASSERT_EQ(Pumps(scene).size(), 1u);
    player->Run(60, false);  // the candy settles on its rope
    const float restY = MainBody(scene).Point->pos.Y;
    player->Tap(60, {426, 400});
    player->Run(3, false);
    EXPECT_EQ(PumpSounds(), 0);
    EXPECT_GT(Pumps(scene)[0]->fireCountdown, 0);
    player->Run(1, false);
    EXPECT_EQ(PumpSounds(), 1);
    EXPECT_EQ(Pumps(scene)[0]->currentTimelineId, Pump::BlowTimeline);
    float highest = restY;
    for (int i = 0; i < 20; ++i) {
        player->Run(1, false);
        highest = std::min(highest, MainBody(scene).Point->pos.Y);
    }
    EXPECT_LT(highest, restY - 5);
    EXPECT_EQ(PumpSounds(), 1);
}

TEST_F(PumpScene, APressBesideThePumpOrAPumpFacingAwayLeavesTheCandyAlone) {
    auto player = Play(std::string(Hanging) + R"(<pump x="426" y="400" angle="90"/>)");
    GameScene& scene = player->Scene();
    player->Run(60, false);
    const Vector rest = MainBody(scene).Point->pos;
    player->Tap(60, {600, 400});  // beside it
    player->Run(20, false);
    EXPECT_EQ(PumpSounds(), 0);
    player->Tap(80, {426, 400});  // it blows down, away from the candy
    player->Run(20, false);
    EXPECT_EQ(PumpSounds(), 1);
    EXPECT_NEAR(MainBody(scene).Point->pos.Y, rest.Y, 2.0f);  // it only settles on
}

}  // namespace
}  // namespace corvx
