// The scene's side of bubbles and particle bursts (a bomb's debris, an axe's chain cut), driven through
// mechanism fakes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "SceneMechanismFakes.h"
#include "game/CandyCapabilities.h"
#include "game/GameScene.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"
#include "visual/AnimationsPool.h"

namespace corvx {
namespace {

using test::FakeEffects;

using SceneMechanisms = test::SceneMechanismTest;

// ---- the bursts ----

TEST_F(SceneMechanisms, DebrisAndChainBurstsFallUpwardUnderInvertedGravity) {
    auto gravity = std::make_shared<test::FakeGravity>();
    gravity->inverted = true;
    scene->gravity = gravity;
    scene->SpawnBombDebrisAtXY(10, 20);
    scene->SpawnChainCutDebris(10, 20, 30);
    scene->SpawnChainFlashLight(10, 20, 30);
    scene->SpawnCandyBreakParticles(10, 20);
    ASSERT_EQ(effects->bursts.size(), 4u);
    EXPECT_EQ(effects->bursts[0].system->gravity.Y, -300);
    EXPECT_EQ(effects->bursts[0].system->angle, -20);
    EXPECT_EQ(effects->bursts[1].system->angle, -30);
    EXPECT_EQ(effects->bursts[1].system->particleCount, 2);
    EXPECT_EQ(effects->bursts[2].system->particleCount, 10);
    EXPECT_EQ(effects->bursts[3].system->gravity.Y, -500);
    EXPECT_EQ(effects->bursts[3].system->angle, 90);
    EXPECT_EQ(effects->bursts[0].system->x, 10);
    EXPECT_EQ(effects->Count("candy_break"), 1);
}

TEST_F(SceneMechanisms, AnEmptyBurstThatEmitsNothingByItselfLeavesThePool) {
    scene->SpawnBombDebrisAtXY(10, 20);
    auto system = effects->bursts.at(0).system;
    ASSERT_EQ(scene->effectsPool->children.Count(), 1);
    scene->RetireEmptyParticleBursts();
    EXPECT_TRUE(system->active);  // still has particles
    system->particleCount = 0;    // they all died
    scene->RetireEmptyParticleBursts();
    EXPECT_FALSE(system->active);
    scene->effectsPool->Update(0.016f);
    scene->effectsPool->Update(0.016f);
    EXPECT_EQ(scene->effectsPool->children.Count(), 0);
    EXPECT_TRUE(scene->ParticleBursts().empty());
}

// ---- an axe's chain cut ----

TEST(ChainCutSwing, AngleOfTheLastMoveOrStraightDown) {
    EXPECT_EQ(GameScene::GetChainCutSwingAngleDegrees(nullptr), -90);
    ConstrainedPoint p;
    p.pos = {10, 10};
    EXPECT_EQ(GameScene::GetChainCutSwingAngleDegrees(&p), -90);
    p.prevPos = {0, 0};
    EXPECT_NEAR(GameScene::GetChainCutSwingAngleDegrees(&p), 45, 1e-4);
}

}  // namespace
}  // namespace corvx
