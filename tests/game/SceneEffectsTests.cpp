// The level's particle bursts on their own: where each kind goes and how it turns with gravity, a burst
// that has played leaving the pool, and the swing angle of an axe's chain cut.
#include <gtest/gtest.h>

#include <memory>

#include "SceneMechanismFakes.h"
#include "game/SceneEffects.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/ConstrainedPoint.h"
#include "visual/AnimationsPool.h"
#include "visual/particles/Particles.h"

namespace corvx {
namespace {

// Drives SceneBursts with a real AnimationsPool and a FakeEffects that records requests. Site
// bundles the pool, a plain pointer to the fixture's effects and the gravity direction, and a test
// may alter its copy before passing it on. Results are read from two sides: the fake keeps each
// particle system it hands out, while the pool's children and Live() tell which bursts are still
// running.
class SceneBurstsTest : public ::testing::Test {
protected:
    void TearDown() override { ActivePhysicsConstants::Reset(); }
    SceneBursts::Site Site(bool inverted = false) { return {pool, &effects, inverted}; }

    std::shared_ptr<AnimationsPool> pool = std::make_shared<AnimationsPool>();
    test::FakeEffects effects;
    SceneBursts bursts;
};

TEST_F(SceneBurstsTest, ABrokenCandysPiecesFallUpwardUnderInvertedGravityAndItSounds) {
    struct Case {
        bool inverted;
        float gravityY, angle;
    };
    // The first row equals what FakeEffects gives a new system, gravity 300 and angle 20; the
    // second expects gravity -500 and angle 90.
    for (const Case c : {Case{false, 300, 20}, Case{true, -500, 90}}) {
        SCOPED_TRACE(c.inverted);
        // Clearing makes bursts[0] belong to this case. The sounds are not cleared, so the count
        // after the loop is 2, one per case.
        effects.bursts.clear();
        bursts.CandyBreak(Site(c.inverted), {10, 20});
        ASSERT_EQ(effects.bursts.size(), 1u);
        EXPECT_EQ(effects.bursts[0].kind, ParticleBurstKind::CandyBreak);
        EXPECT_EQ(effects.bursts[0].system->particleCount, 5);
        EXPECT_EQ(effects.bursts[0].system->gravity.Y, c.gravityY);
        EXPECT_EQ(effects.bursts[0].system->angle, c.angle);
    }
    EXPECT_EQ(effects.Count("candy_break"), 2);
}

TEST_F(SceneBurstsTest, WithoutAPoolNothingIsMadeButTheSoundsStillPlay) {
    SceneBursts::Site none = Site();
    none.pool = nullptr;
    EXPECT_EQ(bursts.Spawn(none, ParticleBurstKind::BombDebris, 7, {0, 0}, std::nullopt, 0, true), nullptr);
    bursts.ChainCut(none, {0, 0}, 30);
    bursts.CandyBreak(none, {0, 0});
    // The fake records each CreateBurst call, so an empty list shows that no system was even
    // requested.
    EXPECT_TRUE(effects.bursts.empty());
    EXPECT_TRUE(bursts.Live().empty());
    EXPECT_EQ(effects.Count("chain_cut"), 1);
    EXPECT_EQ(effects.Count("candy_break"), 1);
}

TEST_F(SceneBurstsTest, AnEmptyBurstThatEmitsNothingByItselfLeavesThePool) {
    bursts.BombDebris(Site(), {10, 20});
    auto system = effects.bursts.at(0).system;
    ASSERT_EQ(pool->children.Count(), 1);
    bursts.RetireEmpty();
    EXPECT_TRUE(system->active);  // still has particles
    system->particleCount = 0;    // they all died
    bursts.RetireEmpty();
    EXPECT_FALSE(system->active);
    pool->Update(0.016f);
    pool->Update(0.016f);
    EXPECT_EQ(pool->children.Count(), 0);
    EXPECT_TRUE(bursts.Live().empty());
}

TEST(ChainCutSwing, AngleOfTheLastMoveOrStraightDown) {
    EXPECT_EQ(SceneBursts::ChainCutSwingAngleDegrees(nullptr), -90);
    ConstrainedPoint p;
    p.pos = {10, 10};
    EXPECT_EQ(SceneBursts::ChainCutSwingAngleDegrees(&p), -90);
    // A move from (0, 0) to (10, 10) has equal parts, hence 45 degrees. Before this line the point
    // has no previous position set and gets the same -90 as a null point.
    p.prevPos = {0, 0};
    EXPECT_NEAR(SceneBursts::ChainCutSwingAngleDegrees(&p), 45, 1e-4);
}

}  // namespace
}  // namespace corvx
