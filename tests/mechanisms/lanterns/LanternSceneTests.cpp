// Lanterns in a played level: the catch within reach lights every lantern, a tap within reach lets the
// candy out at the tapped lantern with its motion, the lanterns rest half a second after a release, a
// level may start with the candy inside (whatever the order of its lanterns), and time freeze and hostile
// elements are handled.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/CandyBody.h"
#include "game/CandyContext.h"
#include "game/GameScene.h"
#include "mechanisms/MechanismSceneFixture.h"
#include "mechanisms/lanterns/Lantern.h"
#include "mechanisms/lanterns/LanternMechanism.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/ConstrainedPoint.h"
#include "support/CapturingLog.h"
#include "support/LevelPlayer.h"

namespace corvx {
namespace {

using testing::LevelPlayer;

class LanternScene : public testing::MechanismSceneFixture {
protected:
    static std::shared_ptr<LanternMechanism> Network(GameScene& scene) {
        for (const auto& lanterns : scene.Mechanisms().InRole<LanternMechanism>()) return lanterns;
        return nullptr;
    }
    static bool InLantern(GameScene& scene) {
        return scene.Bodies().candies.at(0)->Lifecycle.Attachments.InLantern;
    }
    static int RunUntilCaught(LevelPlayer& player, int limit = 200) {
        for (int tick = 0; tick < limit; ++tick) {
            player.Run(1, false);
            if (Network(player.Scene()) && Network(player.Scene())->CapturedCandy()) return tick;
        }
        return -1;
    }
};

TEST(LanternCaptureTest, OnlyADarkLanternCatchesAFreeCandyWithinReachWhileNoneIsInside) {
    struct Case {
        bool dark, anyInside, allowed, candyInside, within, caught;
    };
    for (const Case& c :
         {Case{true, false, true, false, true, true}, Case{false, false, true, false, true, false},
          Case{true, true, true, false, true, false}, Case{true, false, false, false, true, false},
          Case{true, false, true, true, true, false}, Case{true, false, true, false, false, false}})
        EXPECT_EQ(LanternCapture::ShouldCapture(c.dark, c.anyInside, c.allowed, c.candyInside, c.within),
                  c.caught);
    EXPECT_EQ(LanternCapture::Reach(), 82.0f);
    ActivePhysicsConstants::Configure(true, false);
    EXPECT_EQ(LanternCapture::Reach(), 96.0f);
    ActivePhysicsConstants::Reset();
}

TEST_F(LanternScene, ACaughtCandyLightsEveryLanternAndATapOnAnotherLetsItOutThere) {
    auto player = Play(R"(<candy x="200" y="60"/><lantern x="200" y="200"/><lantern x="600" y="150"/>)");
    GameScene& scene = player->Scene();
    const auto network = Network(scene);
    ASSERT_NE(network, nullptr);
    ASSERT_EQ(network->Lanterns().size(), 2u);
    ASSERT_GE(RunUntilCaught(*player), 0);
    EXPECT_TRUE(InLantern(scene));
    EXPECT_EQ(effects->Count("lantern_teleport_in"), 1);
    player->Run(5, false);
    for (const auto& lantern : network->Lanterns()) EXPECT_EQ(lantern->state, Lantern::Lit);
    const auto second = network->Lanterns()[1];
    const ConstrainedPoint& p = *MainBody(scene).Point;
    // A tap 86 units away does nothing; 84 away lets the candy out at the second lantern.
    player->Tap(player->Run(0, false).ticksRun, {600 + 86 / 3.0f, 150});
    player->Run(3, false);
    EXPECT_EQ(effects->Count("lantern_teleport_out"), 0);
    player->Tap(player->Run(0, false).ticksRun, {600 + 84 / 3.0f, 150});
    player->Run(3, false);
    EXPECT_EQ(effects->Count("lantern_teleport_out"), 1);
    EXPECT_EQ(network->CapturedCandy(), nullptr);
    EXPECT_NEAR(p.pos.X, second->x, 1);
    EXPECT_GT(p.pos.Y, second->y);  // falling again from there
    player->Run(10, false);
    EXPECT_FALSE(InLantern(scene));  // shown again 0.1 s after the tap
    // The lanterns stay lit for half a second: the candy falling back is not caught in that time.
    for (const auto& lantern : network->Lanterns()) EXPECT_EQ(lantern->state, Lantern::Lit);
    player->Run(30, false);
    for (const auto& lantern : network->Lanterns()) EXPECT_EQ(lantern->state, Lantern::Dark);
}

TEST_F(LanternScene, ACandyJustOutsideTheReachIsNotCaughtAndJustInsideItIs) {
    for (const float distance : {82.5f, 81.5f}) {
        auto player = Play(R"(<candy x="200" y="100"/><lantern x="200" y="100"/>)");
        GameScene& scene = player->Scene();
        ConstrainedPoint& p = *MainBody(scene).Point;
        const auto lantern = Network(scene)->Lanterns().at(0);
        // Held still beside the lantern: the point does not move in the step.
        p.pos = p.prevPos = {lantern->x + distance, lantern->y};
        p.disableGravity = true;
        player->Run(1, false);
        EXPECT_EQ(InLantern(scene), distance < 82) << distance;
    }
}

TEST_F(LanternScene, ALevelMayStartWithTheCandyInsideWhateverTheLanternOrder) {
    // The captured lantern comes first: the later lantern must not lose the capture.
    auto player = Play(R"(<candy x="200" y="60"/><grab x="200" y="10" length="40" radius="-1"/>)"
                       R"(<lantern x="300" y="100" candyCaptured=" TRUE "/><lantern x="600" y="300"/>)");
    GameScene& scene = player->Scene();
    const auto network = Network(scene);
    ASSERT_NE(network, nullptr);
    EXPECT_TRUE(InLantern(scene));
    EXPECT_NE(network->CapturedCandy(), nullptr);
    EXPECT_TRUE(scene.ropes->Entries().empty());  // no rope is tied to a candy that starts inside
    player->Run(2, false);
    for (const auto& lantern : network->Lanterns()) EXPECT_EQ(lantern->state, Lantern::Lit);
    const ConstrainedPoint& p = *MainBody(scene).Point;
    const auto last = network->Lanterns().back();
    EXPECT_NEAR(p.pos.X, last->x, 1e-3);  // the hidden candy rests at the last lantern of the list
    player->Tap(player->Run(0, false).ticksRun, {300, 100});
    player->Run(3, false);
    EXPECT_EQ(network->CapturedCandy(), nullptr);
    EXPECT_NEAR(p.pos.X, network->Lanterns().front()->x, 1);
}

TEST_F(LanternScene, CandyCapturedReadsTrueOnlyAsTrue) {
    for (const std::string value : {"yes", "1", "truee", ""}) {
        auto player =
            Play(R"(<candy x="200" y="60"/><lantern x="300" y="100" candyCaptured=")" + value + R"("/>)");
        EXPECT_FALSE(InLantern(player->Scene())) << value;
        EXPECT_EQ(Network(player->Scene())->CapturedCandy(), nullptr) << value;
    }
}

TEST_F(LanternScene, WhileTimeIsFrozenNoLanternCatchesAndDarkOnesStandStill) {
    auto player = Play(R"(<candy x="200" y="60"/><lantern x="200" y="200" path="RC20" moveSpeed="40"/>)");
    GameScene& scene = player->Scene();
    const auto lantern = Network(scene)->Lanterns().at(0);
    player->Run(1, false);  // the first update puts the lantern on its path
    scene.Context().SetTimeFrozen(true);
    const float x = lantern->x, y = lantern->y;
    ConstrainedPoint& p = *MainBody(scene).Point;
    p.pos = p.prevPos = {lantern->x, lantern->y};
    player->Run(20, false);
    EXPECT_FALSE(InLantern(scene));
    EXPECT_EQ(lantern->x, x);
    EXPECT_EQ(lantern->y, y);
}

TEST_F(LanternScene, HostileLanternsAreClampedWithALogLineAndTheLevelPlays) {
    testing::ScopedLogCapture log;
    auto player = Play(R"(<candy x="426" y="100"/>
        <lantern x="NaN" y="inf" angle="1e39"/>
        <lantern x="-99999999999" y="1e39" angle="7200" path="RC999999999" moveSpeed="inf"/>
        <lantern candyCaptured="TRUE" angle="NaN"/>
        <lantern/>)");
    GameScene& scene = player->Scene();
    const auto network = Network(scene);
    ASSERT_NE(network, nullptr);
    ASSERT_EQ(network->Lanterns().size(), 4u);
    for (const auto& lantern : network->Lanterns()) {
        EXPECT_TRUE(std::isfinite(lantern->x) && std::isfinite(lantern->y));
        EXPECT_LE(std::fabs(lantern->rotation), 360.0f);
    }
    EXPECT_TRUE(log->Contains("angle 7200", "LanternAngleWrapped"));
    player->Run(60, false);
    EXPECT_TRUE(InLantern(scene));
}

}  // namespace
}  // namespace corvx
