// Finger trace particles: emission against the rate and the cap, the life floor, motion, the kept
// spin quirk, the sprites over a particle's life, and the particle traces that drive the emitters.
#include "core/SharedRandom.h"
#include "visual/traces/FingerParticles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

#include "core/MathHelper.h"
#include "visual/traces/FingerTraceKit.h"
#include "visual/traces/NamedTracePresets.h"
#include "visual/traces/ParticleFingerTrace.h"

namespace corvx {
namespace {

using testing::ExpectNear;

constexpr float kPi = std::numbers::pi_v<float>;

// Nothing random: one quad, no variance; particles fly at 100 per second along the emission angle.
FingerParticlesConfig Plain() {
    FingerParticlesConfig c;
    c.quadStart = 7;
    c.quadCount = 1;
    c.speed = 100;
    c.life = 1;
    c.startScale = 2;
    c.endScale = 0;
    c.alpha = 0.8f;
    c.maxParticles = 100;
    return c;
}

class FingerParticlesTest : public ::testing::Test {
protected:
    void SetUp() override { SharedRandom::Seed(77); }
};

TEST_F(FingerParticlesTest, EmitsOneParticlePerIntervalStrictlyPast) {
    // Rate 50: one particle each full 0.02 s strictly exceeded, the remainder carried over.
    struct Case {
        std::vector<float> deltas;
        size_t live;
    } cases[] = {{{0.01f}, 0}, {{0.03f}, 1}, {{0.05f}, 2}, {{0.03f, 0.025f}, 2}, {{0.11f}, 5}};
    for (const Case& c : cases) {
        FingerParticles emitter(Plain());
        emitter.emitRate = 50;
        for (float delta : c.deltas) emitter.Update(delta);
        EXPECT_EQ(emitter.particles.size(), c.live) << c.deltas.size() << " updates";
    }
}

TEST_F(FingerParticlesTest, AnEmitterAtItsCapCatchesUpOnceParticlesDie) {
    FingerParticlesConfig config = Plain();
    config.maxParticles = 2;
    config.life = 0.1f;
    FingerParticles emitter(config);
    emitter.emitRate = 100;
    emitter.Update(0.05f);
    EXPECT_EQ(emitter.particles.size(), 2u);
    EXPECT_NEAR(emitter.emitCounter, 0.03f, 1e-6);

    emitter.Update(0.06f);  // full: nothing new, and both die
    EXPECT_TRUE(emitter.particles.empty());
    EXPECT_NEAR(emitter.emitCounter, 0.09f, 1e-6);

    emitter.Update(0.001f);  // the saved time comes out at once, up to the cap
    EXPECT_EQ(emitter.particles.size(), 2u);
    EXPECT_NEAR(emitter.emitCounter, 0.071f, 1e-6);
}

TEST_F(FingerParticlesTest, AtRateZeroTheCounterWaitsAndParticlesLiveOut) {
    FingerParticles emitter(Plain());
    emitter.emitRate = 50;
    emitter.Update(0.03f);
    ASSERT_EQ(emitter.particles.size(), 1u);
    emitter.emitRate = 0;
    const float counter = emitter.emitCounter;
    emitter.Update(0.5f);
    EXPECT_EQ(emitter.particles.size(), 1u);
    EXPECT_EQ(emitter.emitCounter, counter);
    emitter.Update(0.5f);  // life 1 s: gone in the update that takes it to zero
    EXPECT_TRUE(emitter.particles.empty());
}

TEST_F(FingerParticlesTest, ALifeIsNeverShorterThanAFiftiethOfASecond) {
    for (float life : {0.01f, 0.0f, -3.0f}) {
        FingerParticlesConfig config = Plain();
        config.life = life;
        config.lifeVar = 0.02f;
        FingerParticles emitter(config);
        for (int i = 0; i < 50; ++i) {
            const FingerParticle p = emitter.CreateParticle();
            EXPECT_GE(p.life, 0.05f);
            EXPECT_EQ(p.maxLife, p.life);
        }
    }
}

TEST_F(FingerParticlesTest, ANewParticleStartsAtTheHeadAlongTheEmissionAngle) {
    FingerParticles emitter(Plain());
    emitter.head = {10, 20};
    emitter.emitAngle = 90;
    const FingerParticle p = emitter.CreateParticle();
    EXPECT_EQ(p.pos, (Vector{10, 20}));
    EXPECT_EQ(p.origin, p.pos);
    ExpectNear(p.velocity, {0, 100});
    EXPECT_EQ(p.rotation, 0);
    EXPECT_EQ(p.quad, 7);
    EXPECT_EQ(p.startScale, 2);
    EXPECT_EQ(p.endScale, 0);
}

TEST_F(FingerParticlesTest, RandomQuadsCoverTheirRangeAndNoMore) {
    FingerParticlesConfig config = Plain();
    config.quadStart = 52;
    config.quadCount = 10;
    FingerParticles emitter(config);
    std::set<int32_t> seen;
    for (int i = 0; i < 500; ++i) seen.insert(emitter.CreateParticle().quad);
    EXPECT_EQ(seen.size(), 10u);
    EXPECT_EQ(*seen.begin(), 52);
    EXPECT_EQ(*seen.rbegin(), 61);
}

TEST_F(FingerParticlesTest, MotionFollowsAttractionGravityAndOrientation) {
    // One particle emitted along +x at (0, 0), then stepped by 0.1 s.
    struct Case {
        const char* name;
        float attraction, gravity;
        bool orient;
        Vector velocity;
        Vector pos;
        float rotation;
    } cases[] = {
        {"plain", 0, 0, false, {100, 0}, {10, 0}, 0},
        // Still at its origin, so the push away has no direction yet.
        {"at origin", -200, 0, false, {100, 0}, {10, 0}, 0},
        {"gravity", 0, 500, false, {100, 50}, {10, 5}, 0},
        {"oriented", 0, 500, true, {100, 50}, {10, 5}, (std::atan2(50.0f, 100.0f) + 1.5708f) * 180 / kPi},
    };
    for (const Case& c : cases) {
        FingerParticlesConfig config = Plain();
        config.attraction = c.attraction;
        config.gravity = c.gravity;
        config.orientToVelocity = c.orient;
        FingerParticles emitter(config);
        emitter.particles.push_back(emitter.CreateParticle());
        emitter.Update(0.1f);
        ASSERT_EQ(emitter.particles.size(), 1u) << c.name;
        const FingerParticle& p = emitter.particles[0];
        SCOPED_TRACE(c.name);
        ExpectNear(p.velocity, c.velocity);
        ExpectNear(p.pos, c.pos);
        EXPECT_NEAR(p.rotation, c.rotation, 1e-3);
    }

    // Away from its origin a negative attraction pushes further out.
    FingerParticlesConfig config = Plain();
    config.attraction = -200;
    FingerParticles emitter(config);
    emitter.particles.push_back(emitter.CreateParticle());
    emitter.Update(0.1f);
    emitter.Update(0.1f);
    ExpectNear(emitter.particles[0].velocity, {120, 0});
}

TEST_F(FingerParticlesTest, SpinInRadiansTurnsARotationKeptInDegrees) {
    // Kept on purpose: a spin of 180 turns by pi "degrees" per second, and a spin over the life is
    // that total spread over the particle's life.
    struct Case {
        bool overLife;
        float expectedAfterHalfSecond;
    } cases[] = {{false, kPi / 2}, {true, kPi / 2 / 2}};
    for (const Case& c : cases) {
        FingerParticlesConfig config = Plain();
        config.spin = 180;
        config.spinOverLife = c.overLife;
        config.life = 2;
        FingerParticles emitter(config);
        emitter.particles.push_back(emitter.CreateParticle());
        emitter.Update(0.5f);
        EXPECT_NEAR(emitter.particles[0].rotation, c.expectedAfterHalfSecond, 1e-5) << c.overLife;
    }
}

TEST_F(FingerParticlesTest, SpritesShrinkAndFadeOverTheLife) {
    FingerParticlesConfig config = Plain();
    config.blendMode = FingerTraceBlendMode::Additive;
    for (bool fade : {false, true}) {
        config.fadeOut = fade;
        FingerParticles emitter(config);
        emitter.particles.push_back(emitter.CreateParticle());
        emitter.Update(0.25f);
        std::vector<FingerTraceSpritePose> sprites;
        emitter.AppendSprites(sprites);
        ASSERT_EQ(sprites.size(), 1u);
        const FingerTraceSpritePose& s = sprites[0];
        EXPECT_EQ(s.Kind, FingerTraceSpriteKind::Spark);
        EXPECT_EQ(s.TextureResourceName, "traces_qvr2");
        EXPECT_EQ(s.QuadIndex, 7);
        EXPECT_EQ(s.BlendMode, FingerTraceBlendMode::Additive);
        EXPECT_FLOAT_EQ(s.Scale, 2 - 2 * 0.25f);  // a quarter of the way from 2 to 0
        EXPECT_FLOAT_EQ(s.Alpha, fade ? 0.8f * 0.75f : 0.8f);
        ExpectNear(s.Position, {25, 0});
    }
}

// A particle trace with the bubble emitter, to drive emission from segments.
class ParticleTraceTest : public testing::FingerTraceTestBase {
protected:
    BubbleFingerTrace trace;
};

TEST_F(ParticleTraceTest, EmissionHoldsBrieflyAfterEachMoveAndSparksFlyBackwards) {
    trace.Append(0, 0);
    trace.Append(0, 40);  // moving down: particles aimed up
    FingerParticles& bubbles = trace.emitters.at(0);
    EXPECT_EQ(bubbles.head, (Vector{0, 40}));
    trace.Update(0.03f);
    EXPECT_EQ(bubbles.emitRate, 80);
    EXPECT_FLOAT_EQ(trace.headAngle, 90);
    EXPECT_FLOAT_EQ(bubbles.emitAngle, 270);
    EXPECT_EQ(bubbles.particles.size(), 2u);
    EXPECT_EQ(trace.snapshot->sprites.size(), 2u);

    trace.Update(0.08f);  // resting past the hold time
    EXPECT_EQ(bubbles.emitRate, 0);
    const size_t live = bubbles.particles.size();
    trace.Update(0.01f);
    EXPECT_LE(bubbles.particles.size(), live);
}

TEST_F(ParticleTraceTest, OnlyTheTenNewestDirectionsSteerTheHead) {
    trace.Append(0, 0);
    for (int i = 1; i <= 12; ++i) trace.Append(0, 10.0f * i);    // twelve moves down
    for (int i = 1; i <= 10; ++i) trace.Append(10.0f * i, 120);  // then ten moves right
    trace.Update(0.001f);
    EXPECT_EQ(trace.directions.size(), 10u);
    EXPECT_NEAR(trace.headAngle, 0, 1e-4);
}

TEST_F(ParticleTraceTest, WithoutDirectionsTheParticlesFlyLeft) {
    trace.Append(0, 0);
    trace.Update(0.1f);
    EXPECT_EQ(trace.headAngle, 0);
    EXPECT_EQ(trace.emitters[0].emitAngle, 180);
}

TEST_F(ParticleTraceTest, AResetClearsParticlesAndEmission) {
    Swipe(trace);
    trace.Update(0.05f);
    ASSERT_FALSE(trace.emitters[0].particles.empty());
    trace.Reset();
    EXPECT_TRUE(trace.emitters[0].particles.empty());
    EXPECT_EQ(trace.emitters[0].emitRate, 0);
    EXPECT_EQ(trace.emitters[0].emitCounter, 0);
    EXPECT_TRUE(trace.directions.empty());
    EXPECT_EQ(trace.moveTimer, 0);
    EXPECT_EQ(trace.headAngle, 0);
}

}  // namespace
}  // namespace corvx
