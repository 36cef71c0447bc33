// Pumps, steam tubes and bamboo tubes in hostile level forms: missing, malformed, non-finite and huge
// positions and angles build sane objects (huge angles wrapped with a log line naming the level and the
// element) and the level plays on with finite positions.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "game/GameScene.h"
#include "mechanisms/MechanismSceneFixture.h"
#include "mechanisms/bamboo/BambooMechanism.h"
#include "mechanisms/bamboo/BambooTube.h"
#include "mechanisms/pumps/Pump.h"
#include "mechanisms/pumps/PumpMechanism.h"
#include "mechanisms/steam/SteamMechanism.h"
#include "mechanisms/steam/SteamTube.h"
#include "support/CapturingLog.h"
#include "support/LevelPlayer.h"

namespace corvx {
namespace {

using HostileMechanismLevel = testing::MechanismSceneFixture;

TEST_F(HostileMechanismLevel, HostilePumpsTubesAndPipesAreClampedLoggedAndPlay) {
    testing::ScopedLogCapture log;
    auto player = Play(R"(<candy x="426" y="100"/>
        <pump/><pump x="NaN" y="inf" angle="NaN"/><pump x="-99999999999" y="1e39" angle="1e30"/>
        <pump x="2147483647" y="-2147483648" angle="-7200.5"/>
        <steamTube/><steamTube x="abc" y="" angle="inf"/><steamTube x="426" y="300" angle="1e20"/>
        <pipe/><pipe x="1e400" y="-1e400" angle="99999999"/><pipe x="300" y="200" angle="-inf"/>)");
    GameScene& scene = player->Scene();
    const auto pumps = scene.Mechanisms().InRole<PumpMechanism>();
    const auto steam = scene.Mechanisms().InRole<SteamMechanism>();
    const auto bamboo = scene.Mechanisms().InRole<BambooMechanism>();
    ASSERT_EQ(pumps.size(), 1u);
    ASSERT_EQ(steam.size(), 1u);
    ASSERT_EQ(bamboo.size(), 1u);
    EXPECT_EQ(pumps[0]->Pumps().size(), 4u);
    EXPECT_EQ(steam[0]->Tubes().size(), 3u);
    EXPECT_EQ(bamboo[0]->Tubes().size(), 3u);
    int wrapped = 0;
    for (const auto& entry : log->Entries()) {
        if (entry.eventName != "MechanismAngleWrapped") continue;
        ++wrapped;
        EXPECT_NE(entry.message.find("test.xml"), std::string::npos) << entry.message;
    }
    EXPECT_EQ(wrapped, 4);  // 1e30, -7200.5, 1e20, 99999999
    // Every pump, tube and jet gets a press and the level plays on.
    for (const auto& pump : pumps[0]->Pumps()) player->Tap(2, {pump->x / 3, pump->y / 3});
    player->Tap(5, {426, 328});
    player->Tap(8, {300, 200});
    player->Run(200, false);
    for (const auto& pump : pumps[0]->Pumps()) EXPECT_TRUE(std::isfinite(pump->rotationRadians));
    for (const auto& tube : steam[0]->Tubes()) EXPECT_TRUE(std::isfinite(tube->GetCurrentHeightModulated()));
    for (const auto& tube : bamboo[0]->Tubes()) {
        EXPECT_TRUE(std::isfinite(tube->holeA.X) && std::isfinite(tube->holeB.Y));
        EXPECT_TRUE(std::isfinite(tube->currentAngle));
    }
    const Vector candy = MainBody(scene).Point->pos;
    EXPECT_TRUE(std::isfinite(candy.X) && std::isfinite(candy.Y));
}

}  // namespace
}  // namespace corvx
