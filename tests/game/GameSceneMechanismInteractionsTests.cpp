// The scene's side of bubbles and particle bursts (a bomb's debris, an axe's chain cut, a flying candy's
// wings), driven through mechanism fakes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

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

// ---- the bursts, as the mechanisms spawn them through the context ----

TEST_F(SceneMechanisms, DebrisAndChainBurstsFallUpwardUnderInvertedGravity) {
    auto gravity = std::make_shared<test::FakeGravity>();
    gravity->inverted = true;
    scene->gravity = gravity;
    ConstrainedPoint blade;  // swinging up at 30 degrees
    blade.prevPos = {0, 0};
    blade.pos = {std::cos(30 * std::numbers::pi_v<float> / 180),
                 std::sin(30 * std::numbers::pi_v<float> / 180)};
    scene->Context().SpawnBombDebrisAt({10, 20});
    scene->Context().SpawnChainCutEffectAt({10, 20}, &blade);
    scene->Context().SpawnWingsBreakAt({10, 20}, 30, 200);
    ASSERT_EQ(effects->bursts.size(), 4u);
    EXPECT_EQ(effects->bursts[0].kind, ParticleBurstKind::BombDebris);
    EXPECT_EQ(effects->bursts[0].system->gravity.Y, -300);
    EXPECT_EQ(effects->bursts[0].system->angle, -20);
    EXPECT_EQ(effects->bursts[0].system->x, 10);
    EXPECT_EQ(effects->bursts[1].kind, ParticleBurstKind::ChainCutDebris);
    EXPECT_NEAR(effects->bursts[1].system->angle, -30, 1e-3);
    EXPECT_EQ(effects->bursts[1].system->particleCount, 2);
    EXPECT_EQ(effects->bursts[2].kind, ParticleBurstKind::ChainFlashLight);
    EXPECT_EQ(effects->bursts[2].system->particleCount, 10);
    EXPECT_EQ(effects->Count("chain_cut"), 1);
    // The wings' pieces keep the angle and speed they were made with and do not turn with gravity.
    EXPECT_EQ(effects->bursts[3].kind, ParticleBurstKind::WingsBreak);
    EXPECT_EQ(effects->bursts[3].system->gravity.Y, 300);
    EXPECT_EQ(effects->bursts[3].system->angle, 20);
    EXPECT_EQ(effects->bursts[3].speed, 200);
    EXPECT_EQ(scene->effectsPool->children.Count(), 4);
    EXPECT_EQ(scene->Bursts().Live().size(), 4u);
}

}  // namespace
}  // namespace corvx
