// Particle systems: emission at a rate and for a duration, capacity, lifetimes, motion, colours over
// life, the finished notice, the variants' quads and the batched draw, with a seeded generator.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/MathHelper.h"
#include "core/SharedRandom.h"
#include "support/RecordingRenderBackend.h"
#include "visual/Image.h"
#include "visual/ImageMultiDrawer.h"
#include "visual/TextureKit.h"
#include "visual/particles/MultiParticles.h"
#include "visual/particles/RotatableScalableMultiParticles.h"
#include "visual/particles/RotateableMultiParticles.h"
#include "visual/particles/ScalableMultiParticles.h"

namespace corvx {
namespace {

using testing::ScopedRecordingBackend;

constexpr float kPi = std::numbers::pi_v<float>;

// Both quads are 8 x 16, so whichever one a particle picks at random, its geometry is the same and
// tests can state exact corners.
std::shared_ptr<Image> MakeSheet() {
    auto texture = testing::MakeTexture(32, 16, {{0, 0, 8, 16}, {8, 0, 8, 16}});
    auto image = std::make_shared<Image>();
    image->InitWithTexture(texture);
    return image;
}

// A system with every variance 0, so that only the quad choice is random.
template <typename System = MultiParticles>
std::shared_ptr<System> MakeSystem(int capacity, float lifeSeconds = 10) {
    // The fields are set after the init call and before anything is emitted. The default life of
    // 10 s outlasts the few short updates of most tests, so particles die only where a test asks
    // for it.
    auto system = std::make_shared<System>();
    system->InitWithTotalParticlesandImageGrid(capacity, MakeSheet());
    system->life = lifeSeconds;
    system->size = 1;
    system->startColor = {1, 1, 1, 1};
    system->endColor = {1, 1, 1, 1};
    return system;
}

// Compares each component within an absolute 1e-4, so that rounding from sines, cosines and square
// roots does not fail a test. The label tells which check or table row failed.
void ExpectNear(Vector actual, Vector expected, const char* what) {
    EXPECT_NEAR(actual.X, expected.X, 1e-4) << what;
    EXPECT_NEAR(actual.Y, expected.Y, 1e-4) << what;
}

class ParticlesTest : public ::testing::Test {
protected:
    // Reseeding before each test makes the quad choice independent of which tests ran earlier and
    // in what order.
    void SetUp() override { SharedRandom::Seed(1234); }
};

TEST_F(ParticlesTest, InitSizesTheSystemForItsCapacity) {
    auto system = MakeSystem(7);
    EXPECT_EQ(system->totalParticles, 7);
    EXPECT_EQ(system->particles.size(), 7u);
    // Four colours per particle, one for each corner of its quad: 7 * 4 = 28.
    EXPECT_EQ(system->colors.size(), 28u);
    EXPECT_EQ(system->drawer->totalQuads, 7);
    EXPECT_EQ(system->width, 2560);
    EXPECT_EQ(system->height, 1440);
    EXPECT_FALSE(system->active);
    EXPECT_EQ(system->particleCount, 0);
}

TEST_F(ParticlesTest, EmitsAtItsRateUpToItsCapacity) {
    // Rate 4 per second: one particle per 0.25 s, counted strictly past each quarter.
    struct Case {
        // With updates of 0.5 s the first leaves 0.5 on the counter: one particle takes 0.25, and
        // the remaining 0.25 is not past the interval. The next reaches 0.75 and emits two, giving
        // 3, then 5 and 7. Halves and quarters are exact in floating point, so the strict
        // comparison is reliable here.
        int capacity;
        int updates;
        int live;
    } cases[] = {{20, 1, 1}, {20, 2, 3}, {20, 3, 5}, {20, 4, 7}, {3, 4, 3}};
    for (const Case& c : cases) {
        auto system = MakeSystem(c.capacity);
        system->emissionRate = 4;
        system->duration = -1;
        system->active = true;
        for (int i = 0; i < c.updates; ++i) system->Update(0.5f);
        EXPECT_EQ(system->particleCount, c.live) << c.capacity << " " << c.updates;
        EXPECT_EQ(system->particleIdx, c.live) << "every live particle was stepped";
    }
}

TEST_F(ParticlesTest, AFullSystemRefillsFreedSlotsAtOnce) {
    auto system = MakeSystem(3);
    system->emissionRate = 4;
    system->duration = -1;
    system->active = true;
    for (int i = 0; i < 4; ++i) system->Update(0.5f);
    EXPECT_EQ(system->particleCount, 3);
    // The third particle comes in the second update and leaves 0.25 on the counter. The two
    // updates spent full each add 0.5 without emitting: 0.25 + 0.5 + 0.5 = 1.25.
    EXPECT_FLOAT_EQ(system->emitCounter, 1.25f) << "a full system keeps counting";
    // Emission runs before the particles are stepped. The next update therefore still finds the
    // system full, raises the counter to 1.75 and only then removes this particle, which leaves 2
    // live until the update after it.
    system->particles[1].life = 0;
    system->Update(0.5f);
    EXPECT_EQ(system->particleCount, 2);
    // The freed slot is refilled at once from the time counted meanwhile.
    system->Update(0.5f);
    EXPECT_EQ(system->particleCount, 3);
    // One slot is free, so only one interval of 0.25 is taken off, however much time has been
    // saved up.
    EXPECT_FLOAT_EQ(system->emitCounter, 1.75f + 0.5f - 0.25f);
}

TEST_F(ParticlesTest, EmissionEndsInTheFirstUpdatePastTheDuration) {
    auto system = MakeSystem(50);
    system->emissionRate = 4;
    system->duration = 1;
    system->active = true;
    system->Update(0.5f);
    system->Update(0.5f);
    EXPECT_TRUE(system->active) << "elapsed 1.0 does not exceed 1.0";
    system->Update(0.5f);
    EXPECT_FALSE(system->active);
    // The third update takes the time to 1.5, past the duration, yet elapsed reads 1 once emission
    // has ended. The emission counter is cleared too, so no saved time is left over.
    EXPECT_FLOAT_EQ(system->elapsed, 1);
    EXPECT_FLOAT_EQ(system->emitCounter, 0);
    // Particles live for 10 s here, so none can die in the extra update, and an unchanged count
    // means that nothing was emitted either.
    const int live = system->particleCount;
    system->Update(0.5f);
    EXPECT_EQ(system->particleCount, live);

    // A duration of -1 means no end: 100 updates of 0.5 s cover 50 s and the system stays active.
    auto endless = MakeSystem(500);
    endless->emissionRate = 4;
    endless->duration = -1;
    endless->active = true;
    for (int i = 0; i < 100; ++i) endless->Update(0.5f);
    EXPECT_TRUE(endless->active);
}

TEST_F(ParticlesTest, StartSystemStopsAtTheCapacity) {
    auto system = MakeSystem(5);
    system->StartSystem(50);
    EXPECT_EQ(system->particleCount, 5);
    EXPECT_TRUE(system->active);
    // AddParticle reports a full system by returning false, which a caller can use to stop adding.
    EXPECT_FALSE(system->AddParticle());
}

TEST_F(ParticlesTest, StartSystemDropsTheLiveParticlesButKeepsElapsed) {
    auto system = MakeSystem(10);
    system->emissionRate = 4;
    system->duration = -1;
    system->StartSystem(6);
    system->Update(0.5f);
    // Six from the start plus one emitted: 0.5 s at rate 4 yields a single particle, because the
    // second interval is met but not exceeded.
    ASSERT_EQ(system->particleCount, 7);
    system->StartSystem(2);
    EXPECT_EQ(system->particleCount, 2);
    // A restart replaces the particles but not the clock, so time already spent still counts
    // towards a duration.
    EXPECT_FLOAT_EQ(system->elapsed, 0.5f);
}

TEST_F(ParticlesTest, AParticleLivesUntilItsLifeRunsOutAndGoesInTheNextUpdate) {
    // Life is tested before it is reduced. Two steps of 0.25 take 0.5 to exactly 0, and the third
    // finds 0 and removes the particle without output.
    auto system = MakeSystem(4, 0.5f);
    system->StartSystem(4);
    system->Update(0.25f);
    system->Update(0.25f);
    EXPECT_EQ(system->particleCount, 4) << "life 0 is still output in the step that reached it";
    EXPECT_EQ(system->particleIdx, 4);
    system->Update(0.25f);
    EXPECT_EQ(system->particleCount, 0);
    EXPECT_EQ(system->particleIdx, 0);
}

TEST_F(ParticlesTest, ADeadParticleTakesTheLastLiveParticleAndItsQuad) {
    auto system = MakeSystem(4);
    // AddParticle reads the system's life at the moment of the call, so slot 0 is dead on arrival
    // while slots 1 and 2 get 10 s.
    system->life = 0;
    system->AddParticle();
    system->life = 10;
    system->AddParticle();
    system->AddParticle();
    // Texture quads are kept in the drawer by slot, apart from the particles. Removal has to copy
    // both, or the moved particle would change its picture. The values are saved now because the
    // update overwrites slot 0.
    const Quad2D lastQuad = system->drawer->texCoordinates[2];
    const float lastLife = system->particles[2].life;
    system->Update(0.25f);
    ASSERT_EQ(system->particleCount, 2);
    EXPECT_EQ(system->drawer->texCoordinates[0], lastQuad);
    // After the move the same slot has to be visited again. Going on to the next one would leave
    // the moved particle a step behind, with its life still at lastLife.
    EXPECT_FLOAT_EQ(system->particles[0].life, lastLife - 0.25f)
        << "the moved particle is stepped in the same pass";
}

TEST_F(ParticlesTest, ParticlesMoveUnderGravityAndRadialAndTangentialAcceleration) {
    auto system = MakeSystem(1);
    // The point (3, 4) lies 5 from the origin, which gives the exact unit vector (0.6, 0.8) for
    // the radial direction.
    system->x = 3;
    system->y = 4;
    system->speed = 10;  // angle 0: along +x
    system->gravity = {0, 100};
    system->radialAccel = 10;      // along (0.6, 0.8) from the parent's origin
    system->tangentialAccel = 20;  // along (-0.8, 0.6)
    system->StartSystem(1);
    system->Update(0.5f);
    const Particle& p = system->particles[0];
    // Acceleration (6 - 16, 8 + 12 + 100) = (-10, 120); the new velocity moves the particle.
    ExpectNear(p.dir, {10 - 5, 60}, "velocity");
    // The position uses the velocity after acceleration: (5, 60) * 0.5 = (2.5, 30). With the old
    // velocity (10, 0) the particle would have moved by (5, 0).
    ExpectNear(p.pos, {3 + 2.5f, 4 + 30}, "position");
    ExpectNear(p.startPos, {3, 4}, "start");
}

TEST_F(ParticlesTest, ColoursFadeFromStartToEndOverTheLife) {
    auto system = MakeSystem(1, 2);
    system->startColor = {1, 0, 0, 1};
    system->endColor = {0, 0, 1, 0};
    system->StartSystem(1);
    // A quarter of the 2 s life has passed, so each channel has gone a quarter of its way: red 1
    // to 0.75, blue 0 to 0.25, alpha 1 to 0.75.
    system->Update(0.5f);
    const RGBAColor expected{0.75f, 0, 0.25f, 0.75f};
    EXPECT_EQ(system->particles[0].color, expected);
    for (int corner = 0; corner < 4; ++corner) EXPECT_EQ(system->colors[corner], expected) << corner;
    // This brings the life to exactly 0. The particle is still output in that step, so its last
    // colour is the end colour.
    system->Update(1.5f);
    EXPECT_EQ(system->particles[0].color, (RGBAColor{0, 0, 1, 0}));
}

TEST_F(ParticlesTest, TheSameSeedRepeatsAnEffectAndVariancesStayInRange) {
    auto emit = [] {
        auto system = MakeSystem(20);
        system->posVar = {10, 20};
        system->angleVar = 45;
        system->speed = 100;
        system->speedVar = 50;
        system->lifeVar = 2;
        system->sizeVar = 0.5f;
        system->startColorVar = {0.5f, 0.5f, 0.5f, 0};
        // No update follows, so the checks below see the values as emitted, before motion or
        // fading changes them.
        system->StartSystem(20);
        return system;
    };
    SharedRandom::Seed(99);
    auto first = emit();
    SharedRandom::Seed(99);
    auto second = emit();
    for (int i = 0; i < 20; ++i) {
        const Particle& a = first->particles[i];
        const Particle& b = second->particles[i];
        EXPECT_EQ(a.pos, b.pos);
        EXPECT_EQ(a.dir, b.dir);
        EXPECT_EQ(a.life, b.life);
        EXPECT_EQ(a.color, b.color);
        EXPECT_EQ(first->drawer->texCoordinates[i], second->drawer->texCoordinates[i]);

        EXPECT_LE(std::abs(a.pos.X), 10);
        EXPECT_LE(std::abs(a.pos.Y), 20);
        const float speed = std::hypot(a.dir.X, a.dir.Y);
        EXPECT_GE(speed, 50 - 1e-3);
        EXPECT_LE(speed, 150 + 1e-3);
        EXPECT_LE(std::abs(std::atan2(a.dir.Y, a.dir.X)), kPi / 4 + 1e-5);
        EXPECT_GE(a.life, 8);
        EXPECT_LE(a.life, 12);
        EXPECT_GE(a.color.r, 0.5f);
        // Start colours are not clamped when emitted: 1 with a variance of 0.5 may reach 1.5.
        EXPECT_LE(a.color.r, 1.5f);
        // The quad is sized by the particle's own size.
        EXPECT_FLOAT_EQ(a.width, 8 * a.size);
        EXPECT_FLOAT_EQ(a.height, 16 * a.size);
    }
}

TEST_F(ParticlesTest, TheFinishedNoticeComesOncePerUpdateWhileInactiveAndEmpty) {
    auto system = MakeSystem(2, 0.5f);
    int notices = 0;
    system->particlesFinished = [&](Particles& finished) {
        EXPECT_EQ(&finished, system.get());
        ++notices;
    };
    system->Update(0.25f);
    EXPECT_EQ(notices, 1) << "also before it ever emitted";

    system->StartSystem(2);
    // Switching emission off by hand leaves the live particles to run out, and the notice has to
    // wait for them.
    system->active = false;
    system->Update(0.25f);
    system->Update(0.25f);
    system->Update(0.25f);  // the particles are removed here
    // The update that removes the last particles sends no notice. The next two each find the
    // system inactive and empty and send one, which makes 3.
    EXPECT_EQ(notices, 1);
    system->Update(0.25f);
    system->Update(0.25f);
    EXPECT_EQ(notices, 3);
}

TEST_F(ParticlesTest, TheOwnerMayRemoveTheSystemFromTheNotice) {
    auto parent = std::make_shared<BaseElement>();
    auto system = MakeSystem(2);
    std::weak_ptr<MultiParticles> watch = system;
    // The handler captures the parent and not the system. A shared pointer to the system held here
    // would keep it alive and the watch would never expire.
    system->particlesFinished = [parent](Particles& finished) { parent->RemoveChild(&finished); };
    // Moving the pointer gives up the test's own reference, so that removal by the parent can
    // release the system.
    parent->AddChild(std::move(system));
    parent->Update(0.1f);
    EXPECT_EQ(parent->ChildsCount(), 0);
    EXPECT_TRUE(watch.expired());
}

TEST_F(ParticlesTest, RotatePreCalcTurnsAboutTheCentre) {
    // The arguments are the point, the cosine and sine, then the centre. From (1, 2) the point is
    // offset by (2, 0), which a quarter turn makes (0, 2), giving (1, 4).
    ExpectNear(Particles::RotatePreCalc(3, 2, 0, 1, 1, 2), {1, 4}, "a quarter turn");
    ExpectNear(Particles::RotatePreCalc(5, 5, 1, 0, 1, 2), {5, 5}, "no turn");
}

TEST_F(ParticlesTest, QuadsOfTheVariants) {
    struct Case {
        const char* name;
        // Held by the base type, so the update call below has to reach the variant's own
        // behaviour.
        std::shared_ptr<MultiParticles> system;
        // Corners after one update of 0.25 s at (100, 50).
        Vector tl, br;
    };
    auto plain = MakeSystem(1);
    plain->size = 2;  // the quad doubles
    auto spinning = MakeSystem<RotateableMultiParticles>(1);
    spinning->rotateSpeed = 180;  // degrees per second: a quarter turn over the doubled half second
    auto scalable = MakeSystem<ScalableMultiParticles>(1);
    scalable->size = 2;  // does not change the quad
    auto growing = MakeSystem<RotatableScalableMultiParticles>(1, 1);
    growing->endSize = 3;  // from 1 to 3 over one second: 2 after the doubled quarter second
    // The start rotation is in radians, whereas the rotation speed above is in degrees per second.
    // A half turn swaps the top left and bottom right corners of the doubled 16 x 32 quad.
    growing->startRotation = kPi;
    Case cases[] = {
        {"plain", plain, {92, 34}, {108, 66}},
        {"rotating", spinning, {108, 46}, {92, 54}},
        {"scalable", scalable, {96, 42}, {104, 58}},
        {"rotating scalable", growing, {108, 66}, {92, 34}},
    };
    for (Case& c : cases) {
        SharedRandom::Seed(7);
        c.system->x = 100;
        c.system->y = 50;
        c.system->StartSystem(1);
        // Both quads are 8 x 16; pick quad 0 or 1 alike.
        c.system->Update(0.25f);
        // These corners keep their identity when the quad turns. For the quarter turn the top left
        // offset (-4, -8) becomes (8, -4), which puts it at (108, 46).
        const Quad3D& q = c.system->drawer->vertices[0];
        ExpectNear({q.tlX, q.tlY}, c.tl, c.name);
        ExpectNear({q.brX, q.brY}, c.br, c.name);
    }
    EXPECT_NEAR(spinning->particles[0].rotation, kPi / 2, 1e-5);
    EXPECT_FLOAT_EQ(growing->particles[0].size, 2);
}

TEST_F(ParticlesTest, TheRotatingVariantsStepTwicePerUpdate) {
    auto spinning = MakeSystem<RotateableMultiParticles>(50);
    spinning->speed = 10;
    spinning->emissionRate = 4;
    spinning->duration = -1;
    spinning->StartSystem(1);
    spinning->Update(0.5f);
    EXPECT_FLOAT_EQ(spinning->particles[0].pos.X, 10) << "moved for 1 s";
    EXPECT_FLOAT_EQ(spinning->particles[0].life, 9);
    EXPECT_FLOAT_EQ(spinning->elapsed, 1);
    // One from the start, then one in the first 0.5 s step and two in the second, where the 0.25
    // left on the counter makes 0.75.
    EXPECT_EQ(spinning->particleCount, 1 + 1 + 2);
}

class ParticlesDrawTest : public ParticlesTest {
protected:
    // Each test gets a fresh fixture and so its own recorder, and the call counts below include
    // nothing from other tests.
    ScopedRecordingBackend backend;
};

TEST_F(ParticlesDrawTest, DrawsTheSteppedParticlesAsOneColouredList) {
    auto system = MakeSystem(8);
    // Equal start and end colours keep the colour constant, so the 0.1 s step cannot shift the
    // expected vertex colour.
    system->startColor = system->endColor = {0.5f, 0.25f, 1, 1};
    system->x = 40;
    system->y = 30;
    system->StartSystem(3);
    system->Update(0.1f);
    system->AddParticle();  // not stepped yet: drawn from the next update on
    system->Draw();

    EXPECT_EQ(backend->Names().front(), "SetBlendFunc");
    EXPECT_EQ(backend->calls.front().ToString(), "SetBlendFunc(1, 771)");
    EXPECT_EQ(backend->Last("BindTexture").texture, system->image->texture);
    const auto lists = backend->Find("DrawTriangleList");
    ASSERT_EQ(lists.size(), 1u);
    const auto& list = *lists[0];
    // Six indices for each of the 3 stepped particles. The fourth particle is live but would have
    // made this 24.
    EXPECT_EQ(list.indices.size(), 18u);
    ASSERT_GE(list.coloredTexturedVertices.size(), 12u);
    const VertexPositionColorTexture& corner = list.coloredTexturedVertices[0];
    EXPECT_FLOAT_EQ(corner.position.X, 40 - 4);
    EXPECT_FLOAT_EQ(corner.position.Y, 30 - 8);
    EXPECT_EQ(corner.color, (RGBAColor{0.5f, 0.25f, 1, 1}.ToColor()));
    EXPECT_EQ(backend->calls.back().ToString(), "SetBlendFunc(1, 771)");
}

TEST_F(ParticlesDrawTest, AdditiveSystemsBlendWithSourceAlphaAndOne) {
    auto system = MakeSystem(2);
    system->blendAdditive = true;
    system->StartSystem(2);
    system->Update(0.1f);
    system->Draw();
    const auto blends = backend->Find("SetBlendFunc");
    ASSERT_GE(blends.size(), 2u);
    EXPECT_EQ(blends.front()->ToString(), "SetBlendFunc(770, 1)");
    // The usual blend pair has to be back after drawing, or whatever is drawn next would be
    // additive too.
    EXPECT_EQ(blends.back()->ToString(), "SetBlendFunc(1, 771)");
}

TEST_F(ParticlesDrawTest, NothingIsDrawnBeforeTheFirstStepOrAfterARestart) {
    auto system = MakeSystem(4);
    system->life = 0;
    system->StartSystem(2);
    system->Draw();
    system->Update(0.1f);  // life 0: removed without being output
    system->Draw();
    EXPECT_EQ(backend->Count("DrawTriangleList"), 0);

    system->life = 10;
    system->StartSystem(2);
    system->Update(0.1f);
    // Restarting must also reset the count of stepped particles. Otherwise Draw would output the
    // quads left in the drawer by the update above.
    system->StartSystem(0);  // the stepped particles are dropped
    system->Draw();
    EXPECT_EQ(backend->Count("DrawTriangleList"), 0);
}

TEST_F(ParticlesDrawTest, LargeSystemsDrawInListsOfAtMostTheIndexLimit) {
    const int total = ImageMultiDrawer::MaxQuadsPerDraw + 100;
    auto system = MakeSystem(total);
    system->StartSystem(total);
    system->Update(0.1f);
    system->Draw();
    const auto lists = backend->Find("DrawTriangleList");
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0]->indices.size(), 6u * ImageMultiDrawer::MaxQuadsPerDraw);
    // The 100 quads beyond the limit go into a second list, with 6 indices each.
    EXPECT_EQ(lists[1]->indices.size(), 600u);
}

TEST_F(ParticlesTest, DisposeReleasesEverythingAndMayRunTwice) {
    auto system = MakeSystem(4);
    system->StartSystem(4);
    system->particlesFinished = [](Particles&) {};
    system->Dispose();
    system->Dispose();
    EXPECT_TRUE(system->particles.empty());
    EXPECT_FALSE(system->drawer);
    EXPECT_FALSE(system->image);
    // A disposed system has neither particles nor a drawer, so adding is refused, and the update
    // and draw below must cope with their absence.
    EXPECT_FALSE(system->AddParticle());
    system->Update(0.1f);
    system->Draw();
}

}  // namespace
}  // namespace corvx
