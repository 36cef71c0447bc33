// Flying candies in formation with their leader: following, hovering when blocked, kept out of the
// bouncers, their wings broken once; and their flap loop over the default effects and the real sound
// manager.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/SoundMgr.h"
#include "game/GameScene.h"
#include "game/SceneMechanismFakes.h"
#include "mechanisms/flying/FlyingCandies.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"
#include "save/Preferences.h"
#include "support/FakeAudioBackend.h"

namespace corvx {
namespace {

using test::MechanismToken;

class FakeBouncer : public IBouncerBody {
public:
    std::array<Edge, 2> CollisionEdges() const override { return edges; }
    float Rotation() const override { return 0; }
    void UpdateOnce(float, bool) override { ++updates; }
    // Both edges start as zero-length points at the origin, far from the candies near (200, 150),
    // so a test that sets only the first edge gets no contact from the second.
    std::array<Edge, 2> edges{{{{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}}};
    int updates = 0;
};

// The level's bouncers as a bouncer keeper hands them to the flying candies.
class FakeBouncerKeeper : public ILevelMechanism, public IBouncerKeeper {
public:
    std::vector<std::shared_ptr<IBouncerBody>> BouncerBodies() const override { return bodies; }
    std::vector<std::shared_ptr<IBouncerBody>> bodies;
};

// Sets up one leader and one follower whose formation offset is (100, 50). The expected positions
// in the tests come from adding that offset to wherever the test puts the leader, until a blocked
// step measures it anew.
class FlyingCandiesTest : public test::SceneMechanismTest {
protected:
    void SetUp() override {
        SceneMechanismTest::SetUp();
        // The leader is placed before JoinLevel because the offset is taken from where the two
        // candies stand when they join. Setting prevPos along with pos leaves no leftover motion
        // in the point.
        Main().pos = Main().prevPos = {100, 100};
        follower = AddCandy(200, 150);
        flying = FlyingCandies::JoinLevel(scene->Context(), {follower});
        ASSERT_TRUE(flying);
        // The keeper enters the scene after the flying candies have joined, and tests fill its
        // list later still, so the bouncers have to be looked up during a step and not kept from
        // the join.
        scene->AddMechanism(keeper);
    }
    // Runs a single phase with a fixed time step and no other part of the scene, so a test can
    // tell the move (BeforeRopes) from the push out of bouncers (AfterStars7).
    void Step(MechanismPhase phase) { flying->Step(scene->Context(), phase, 0.016f); }
    std::shared_ptr<CandyContext> follower;
    std::shared_ptr<FlyingCandies> flying;
    std::shared_ptr<FakeBouncerKeeper> keeper = std::make_shared<FakeBouncerKeeper>();
};

TEST_F(FlyingCandiesTest, ADrivenCandyFollowsTheEdibleLeaderAtItsOffset) {
    ASSERT_TRUE(follower->IsFlying());
    EXPECT_EQ(effects->loops, std::vector<std::string>{"synchro_idle"});
    Main().pos = {130, 90};
    // The leader moved by (30, -10), so the follower goes to (130 + 100, 90 + 50) = (230, 140).
    Step(MechanismPhase::BeforeRopes);
    EXPECT_EQ(PointOf(follower).pos.X, 230);
    EXPECT_EQ(PointOf(follower).pos.Y, 140);
    EXPECT_FALSE(follower->Flight->blocked);
}

TEST(FlyingCandiesInstall, TwoDrivenCandiesWithoutAnOrdinaryOneNeverFly) {
    GameScene scene;
    scene.InitializeGameState();
    scene.InitializeCandyObjects();
    auto second = scene.CreateCandyContext(10, 10, "2");
    // Both candies are passed as driven, which leaves nobody to lead. JoinLevel then returns null
    // and gives neither of them a Flight, so no half-made formation stays behind.
    EXPECT_FALSE(FlyingCandies::JoinLevel(scene.Context(), {scene.Bodies().candies[0], second}));
    EXPECT_FALSE(scene.Bodies().candies[0]->Flight);
    EXPECT_FALSE(second->Flight);
}

TEST_F(FlyingCandiesTest, AGoneLeaderBlocksTheFollowerAndItsRemovalBreaksTheWings) {
    // No Step follows this call: the follower's flight has to end while the leader is being
    // retired.
    ASSERT_TRUE(scene->Context().RetireCandyBody(scene->Bodies().candies[0]->WholeBody,
                                                 CandyRemovalReason::OffScreen));
    // Lost off screen: the wings break without feathers or sound.
    EXPECT_FALSE(follower->IsFlying());
    EXPECT_EQ(effects->Count("wings_bomb"), 0);
    EXPECT_TRUE(effects->bursts.empty());
}

TEST_F(FlyingCandiesTest, ALeaderInALanternHoldsTheFormationWhereItIs) {
    scene->Bodies().candies[0]->Lifecycle.Attachments.InLantern = true;
    Main().pos = {500, 500};
    Step(MechanismPhase::BeforeRopes);
    EXPECT_TRUE(follower->Flight->blocked);
    EXPECT_EQ(scene->Bodies().HoveringFlyingCandyPoint(&PointOf(follower)), &PointOf(follower));
    EXPECT_TRUE(SceneBodies::IsHoveringFlyingCandy(*follower->WholeBody));
    EXPECT_EQ(PointOf(follower).pos.X, 200);
    // The offset becomes 200 - 500 = -300, so leader plus offset is again the place where the
    // follower hovers. Without this, the next free step would make it jump.
    EXPECT_EQ(follower->Flight->offset.X, -300);  // re-measured
}

TEST_F(FlyingCandiesTest, AMoveThatWouldOverstretchItsRopeIsRefused) {
    auto rope = std::make_shared<Bungee>();
    // Five parts make four spans, which is where the 4 in the reach below comes from.
    for (int i = 0; i < 5; ++i) rope->parts.push_back(std::make_shared<ConstrainedPoint>());
    rope->bungeeAnchor = rope->parts.front();
    // The anchor stands straight above the follower at y = -250, so the distance to a target is
    // its y plus 250. The first target, 161 + 50 = 211, gives 461, one inside the limit.
    rope->bungeeAnchor->pos = {200, 150 - 400};
    rope->tail = follower->WholeBody->Point;
    rope->cutIndex = -1;
    scene->ropes->Register(rope, MechanismToken<Grab>());
    // 4 × 105 × 1.1 = 462 from the anchor at most.
    Main().pos = {100, 100 + 61};  // target 461 from the anchor: within reach
    Step(MechanismPhase::BeforeRopes);
    EXPECT_FALSE(follower->Flight->blocked);
    EXPECT_EQ(PointOf(follower).pos.Y, 211);
    Main().pos = {100, 100 + 113};  // target 463 from the anchor
    Step(MechanismPhase::BeforeRopes);
    EXPECT_TRUE(follower->Flight->blocked);
    EXPECT_EQ(PointOf(follower).pos.Y, 211);
    rope->cutIndex = 2;  // a cut rope holds nothing back
    Main().pos = {100, 300};
    Step(MechanismPhase::BeforeRopes);
    // The refused move measured the offset again as 211 - 213 = -2, so a leader at 300 puts the
    // follower at 298 and not at 350.
    EXPECT_EQ(PointOf(follower).pos.Y, 298);
}

TEST_F(FlyingCandiesTest, BouncersHoldTheFollowerBackAndPushItOutAtRest) {
    auto bouncer = std::make_shared<FakeBouncer>();
    bouncer->edges[0] = {{150, 250}, {350, 250}};
    keeper->bodies = {bouncer};
    Main().pos = {100, 200};  // target (200, 250) lies on the edge
    Step(MechanismPhase::BeforeRopes);
    // The follower keeps its old place entirely; it is not moved part of the way towards the edge.
    EXPECT_EQ(PointOf(follower).pos.Y, 150);
    // Pressed into the edge from above: set 60 above it with no velocity.
    PointOf(follower).pos = {200, 230};
    PointOf(follower).prevPos = {200, 220};
    // The point is 20 above the edge, inside the clearance of 60, so it is set to 250 - 60 = 190.
    // Its downward motion of 10 is dropped by giving prevPos the same value.
    Step(MechanismPhase::AfterStars7);
    EXPECT_EQ(PointOf(follower).pos.Y, 190);
    EXPECT_EQ(PointOf(follower).prevPos.Y, 190);
    EXPECT_EQ(bouncer->updates, 1);  // once more per flying candy and step
    auto second = AddCandy(900, 900);
    // This candy gets its Flight by hand and never goes through JoinLevel, yet it counts as
    // flying. It is far from the edge, so the two further updates (1 + 2 = 3) do not depend on
    // touching the bouncer.
    second->Flight = std::make_shared<CandyFlight>();
    second->Flight->isFlying = true;
    Step(MechanismPhase::AfterStars7);
    EXPECT_EQ(bouncer->updates, 3);
}

TEST_F(FlyingCandiesTest, BreakingTheWingsOfARocketCandyStopsItDeadWithFeathers) {
    follower->Lifecycle.Attachments.BindRocket(MechanismToken<ICandyRocket>());
    PointOf(follower).v = {50, 0};
    // The candy is given motion in both forms, a velocity and a previous position ten units
    // behind. Breaking the wings has to clear both, or the one left over would carry it on.
    PointOf(follower).prevPos = {190, 150};
    flying->BreakWings(scene->Context(), *follower, true);
    EXPECT_FALSE(follower->IsFlying());
    EXPECT_EQ(effects->Count("wings_bomb"), 1);
    ASSERT_EQ(effects->bursts.size(), 2u);
    EXPECT_EQ(effects->bursts[0].kind, ParticleBurstKind::WingsBreak);
    // The two bursts mirror each other, 45 degrees to either side of -90, with three particles in
    // each.
    EXPECT_EQ(effects->bursts[0].angle, -135);
    EXPECT_EQ(effects->bursts[1].angle, -45);
    EXPECT_EQ(effects->bursts[0].speed, 10);
    EXPECT_EQ(effects->bursts[0].system->particleCount, 3);
    EXPECT_EQ(PointOf(follower).v.X, 0);
    EXPECT_EQ(PointOf(follower).prevPos.X, PointOf(follower).pos.X);
    flying->BreakWings(scene->Context(), *follower, true);  // once only
    EXPECT_EQ(effects->Count("wings_bomb"), 1);
}

// The default effects over the real sound manager: the flap loop of a flying candy stops and leaves the
// manager's loop list when its wings break, and when the flying candies stop their loops.
class DefaultPortSounds : public ::testing::Test {
protected:
    // The backend is set before the manager is made, and both before the scene, because the flap
    // loop starts as soon as a candy joins. The sound preference and the loop permission are
    // switched on so that it can start at all.
    void SetUp() override {
        Preferences::Reset();
        Preferences::SetBooleanForKey(true, "SOUND_ON", false);
        SoundMgr::AudioBackend = std::make_shared<testing::FakeAudioBackend>();
        SoundMgr::Shared(std::make_shared<SoundMgr>());
        SoundMgr::LoopedSoundsAllowed = true;
        scene = std::make_shared<GameScene>();
        scene->InitializeGameState();
        scene->InitializeCandyObjects();
    }
    // The manager, the backend and the preferences are shared by the whole test program, so they
    // are put back here to keep one test's sounds out of the next.
    void TearDown() override {
        SoundMgr::Shared(nullptr);
        SoundMgr::AudioBackend.reset();
        Preferences::Reset();
    }
    // The candy made by InitializeCandyObjects serves as the leader, so the new one can be driven.
    // A second call replaces the mechanism held in flying with one for the second candy.
    std::shared_ptr<CandyContext> InstallFlyer(float x) {
        auto candy = scene->CreateCandyContext(x, 100, "2");
        flying = FlyingCandies::JoinLevel(scene->Context(), {candy});
        return candy;
    }
    std::shared_ptr<GameScene> scene;
    std::shared_ptr<FlyingCandies> flying;
};

TEST_F(DefaultPortSounds, AFlapLoopLeavesTheLoopListWhenTheWingsBreakOrTheLoopsStop) {
    auto flyer = InstallFlyer(300);
    ASSERT_TRUE(flyer->IsFlying());
    // The test keeps its own reference to the sound, so its state can still be read after the
    // wings break.
    const auto loop = std::dynamic_pointer_cast<testing::FakeSoundInstance>(flyer->Flight->flapSound);
    ASSERT_TRUE(loop);
    EXPECT_TRUE(loop->looped);
    ASSERT_EQ(SoundMgr::Shared()->loops.size(), 1u);

    flying->BreakWings(scene->Context(), *flyer, false);
    EXPECT_TRUE(SoundMgr::Shared()->loops.empty());
    EXPECT_NE(loop->state, SoundState::Playing);

    auto second = InstallFlyer(500);
    // The first flyer's loop has already left the list, so the one entry belongs to the second
    // flyer.
    ASSERT_EQ(SoundMgr::Shared()->loops.size(), 1u);
    flying->StopFlapSounds(scene->Context());
    EXPECT_TRUE(SoundMgr::Shared()->loops.empty());
    EXPECT_FALSE(second->Flight->flapSound);
    // Stopping cleared the candy's sound handle but left its wings whole, so the restart finds a
    // candy still in flight and has to give it a loop and a handle again.
    flying->RestartFlapSounds(scene->Context());
    EXPECT_EQ(SoundMgr::Shared()->loops.size(), 1u);
    EXPECT_TRUE(second->Flight->flapSound);
}

}  // namespace
}  // namespace corvx
