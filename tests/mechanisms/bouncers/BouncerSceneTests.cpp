// Bouncers in a played level: a falling candy is thrown back up at least at the minimum speed with the
// bounce sound, nothing bounces or moves while time is frozen, and a level with bouncers in hostile forms
// builds the sound ones, logs the others and plays on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/CandyBody.h"
#include "game/CandyContext.h"
#include "game/GameScene.h"
#include "game/MechanismRoles.h"
#include "game/SceneEffects.h"
#include "mechanisms/MechanismSceneFixture.h"
#include "mechanisms/bouncers/Bouncer.h"
#include "mechanisms/bouncers/BouncerLoader.h"
#include "mechanisms/bouncers/BouncerMechanism.h"
#include "mechanisms/bubbles/BubbleLoader.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "support/CapturingLog.h"
#include "support/LevelPlayer.h"

namespace corvx {
namespace {

using testing::LevelPlayer;

class BouncerScene : public testing::MechanismSceneFixture {
protected:
    static std::vector<std::shared_ptr<Bouncer>> Bouncers(GameScene& scene) {
        for (const auto& bouncers : scene.Mechanisms().InRole<BouncerMechanism>())
            return bouncers->Bouncers();
        return {};
    }
};

TEST_F(BouncerScene, AFallingCandyIsThrownBackUpAtLeastAtTheMinimumSpeed) {
    auto player = Play(R"(<candy x="426" y="100"/><bouncer1 x="426" y="200" size="1"/>)");
    ASSERT_EQ(Bouncers(player->Scene()).size(), 1u);
    CandyBody& body = MainBody(player->Scene());
    float fastestUp = 0;
    for (int tick = 0; tick < 120; ++tick) {
        player->Run(1, false);
        // Per scene step: the point's own integration runs at the level's rope speed, not the step.
        fastestUp = std::min(fastestUp, body.Point->posDelta.Y / GameScene::StepSeconds);
    }
    EXPECT_GE(effects->Count("bouncer"), 1);
    EXPECT_LE(fastestUp, -840 + 784 * 0.05f);                     // less the pull of gravity over the step
    EXPECT_LT(body.Point->pos.Y, player->ToWorld({426, 200}).Y);  // it never got through the bar
    EXPECT_EQ(Bouncers(player->Scene())[0]->currentTimelineId, Bouncer::BounceTimeline);
}

TEST_F(BouncerScene, WhileTimeIsFrozenABarNeitherBouncesNorMoves) {
    auto player =
        Play(R"(<candy x="426" y="195"/><bouncer1 x="426" y="200" size="1" path="60,0" moveSpeed="10"/>)");
    GameScene& scene = player->Scene();
    const auto bouncer = Bouncers(scene).at(0);
    scene.Context().SetTimeFrozen(true);
    const Vector candyAt = MainBody(scene).Point->pos;
    const float barAt = bouncer->x;
    player->Run(30, false);
    EXPECT_EQ(effects->Count("bouncer"), 0);
    EXPECT_EQ(bouncer->x, barAt);
    EXPECT_EQ(MainBody(scene).Point->pos, candyAt);
    scene.Context().SetTimeFrozen(false);
    player->Run(30, false);
    EXPECT_GE(effects->Count("bouncer"), 1);
    EXPECT_NE(bouncer->x, barAt);
}

TEST_F(BouncerScene, ALevelWithHostileBouncersBuildsTheSoundOnesLogsTheRestAndPlays) {
    testing::ScopedLogCapture log;
    auto player = Play(R"(<candy x="426" y="100"/>
        <bubble x="NaN" y="inf"/><bubble x="-99999999999" y="1e39"/>
        <bouncer2 x="500" y="300" size="1"/>
        <bouncer1 x="10" y="20"/>
        <bouncer1 x="10" y="20" size="3"/>
        <bouncer2 x="10" y="20" size="NaN" angle="inf"/>
        <bouncer1 x="inf" y="-inf" size="99999999999" angle="1e39"/>
        <bouncer2 x="10" y="20" size="2" angle="-725.5" path="RC99999" moveSpeed="3e38" rotateSpeed="-inf"/>
        <bouncer1 x="200" y="300" size="1" angle="2147483647"/>)");
    GameScene& scene = player->Scene();
    EXPECT_EQ(Bouncers(scene).size(), 3u);
    int refused = 0, wrapped = 0;
    for (const auto& entry : log->Entries()) {
        if (entry.eventName == "BouncerSizeRefused") ++refused;
        if (entry.eventName == "BouncerAngleWrapped") ++wrapped;
        if (entry.eventName == "BouncerSizeRefused" || entry.eventName == "BouncerAngleWrapped") {
            EXPECT_NE(entry.message.find("test.xml"), std::string::npos) << entry.message;
        }
    }
    EXPECT_EQ(refused, 4);
    EXPECT_EQ(wrapped, 2);
    player->Run(200, false);
    for (const auto& bouncer : Bouncers(scene)) {
        EXPECT_TRUE(std::isfinite(bouncer->upperEdge.first.X));
        EXPECT_TRUE(std::isfinite(bouncer->lowerEdge.second.Y));
    }
}

}  // namespace
}  // namespace corvx
