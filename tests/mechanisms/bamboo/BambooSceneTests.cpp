// Bamboo tubes in a played level: a candy falling into the upper hole is hidden, then thrown out of the
// side hole moving outward with leaves and the chute sound, and is not caught again; a tap turns a tube.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/CandyContext.h"
#include "game/GameScene.h"
#include "mechanisms/MechanismSceneFixture.h"
#include "mechanisms/bamboo/BambooMechanism.h"
#include "mechanisms/bamboo/BambooTube.h"
#include "physics/ConstrainedPoint.h"
#include "support/LevelPlayer.h"

namespace corvx {
namespace {

class BambooScene : public testing::MechanismSceneFixture {
protected:
    static std::vector<std::shared_ptr<BambooTube>> Tubes(GameScene& scene) {
        for (const auto& tubes : scene.Mechanisms().InRole<BambooMechanism>()) return tubes->Tubes();
        return {};
    }
};

TEST_F(BambooScene, AFallingCandyIsSwallowedAndThrownOutOfTheOtherHole) {
    auto player = Play(R"(<candy x="300" y="60"/><pipe x="300" y="200"/>)");
    GameScene& scene = player->Scene();
    ASSERT_EQ(Tubes(scene).size(), 1u);
    const auto tube = Tubes(scene)[0];
    CandyContext& candy = *scene.Bodies().candies.at(0);
    int hiddenAt = -1, backAt = -1;
    for (int tick = 0; tick < 200 && backAt == -1; ++tick) {
        player->Run(1, false);
        const bool hidden = candy.Lifecycle.Presence() == CandyPresence::Hidden;
        if (hidden && hiddenAt == -1) hiddenAt = tick;
        if (!hidden && hiddenAt != -1) backAt = tick;
    }
    ASSERT_NE(hiddenAt, -1);
    ASSERT_NE(backAt, -1);
    EXPECT_NEAR(backAt - hiddenAt, 0.15f / 0.016f, 1.5f);
    EXPECT_EQ(effects->Count("bamboo_chutes"), 1);
    const ConstrainedPoint& point = *candy.WholeBody->Point;
    EXPECT_NEAR(point.pos.X, tube->holeB.X + 22.5f, 25);  // one step out of the side hole
    EXPECT_GT(point.pos.X - point.prevPos.X, 10);         // moving outward
    player->Run(60, false);
    EXPECT_EQ(effects->Count("bamboo_chutes"), 1);  // not caught again on the way out
    EXPECT_GT(point.pos.X, tube->holeB.X + 50);
}

TEST_F(BambooScene, ATapInTheMiddleTurnsTheTubeAndARimDragTurnsItBack) {
    auto player = Play(R"(<candy x="100" y="60"/><pipe x="500" y="200" angle="0"/>)");
    GameScene& scene = player->Scene();
    const auto tube = Tubes(scene).at(0);
    player->Tap(2, {500, 200});
    player->Run(40, false);
    EXPECT_EQ(tube->currentAngle, 90);
    EXPECT_FALSE(tube->turning);
    // A drag on the rim from the right, a third of a turn back, and release: the quarter back.
    player->Down(50, 1, {535, 200});
    player->Move(51, 1, {530, 185});
    player->Move(52, 1, {525, 175});
    player->Up(53, 1, {525, 175});
    player->Run(60, false);
    EXPECT_EQ(tube->currentAngle, 0);
}

TEST_F(BambooScene, WhileTimeIsFrozenNoCandyIsCaught) {
    auto player = Play(R"(<candy x="300" y="160"/><pipe x="300" y="200"/>)");
    GameScene& scene = player->Scene();
    scene.Context().SetTimeFrozen(true);
    player->Run(60, false);
    EXPECT_EQ(scene.Bodies().candies.at(0)->Lifecycle.Presence(), CandyPresence::Present);
    EXPECT_EQ(effects->Count("bamboo_chutes"), 0);
}

}  // namespace
}  // namespace corvx
