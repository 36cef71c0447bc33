// The scene's part in the mechanisms as the scene step runs it, played through the level harness on
// small levels with the mechanisms' fakes in the scene's effects and roles: driven candies fly in formation
// and hover when blocked, bombs go off on contact and on spikes, an axe breaks the candy and the level is
// lost, spent bursts leave the pool, and a level without any of these mechanisms leaves the effects silent.
#include <gtest/gtest.h>

#include "SceneMechanismFakes.h"
#include "game/CandyFlight.h"
#include "game/GameScene.h"
#include "game/LevelPlacement.h"
#include "mechanisms/bombs/BombContacts.h"
#include "mechanisms/bombs/BombMechanism.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"
#include "support/LevelPlayer.h"
#include "visual/AnimationsPool.h"

namespace corvx {
namespace {

using testing::LevelOutcome;
using testing::LevelPlayer;

using testing::Level;

// Runs the bombs' and axes' contacts in their phase as the bombs' mechanism does, for an axe that is only
// a token (the real mechanism's blade step would look into it).
class ContactsPhase : public ILevelMechanism {
public:
    void Step(MechanismContext& context, MechanismPhase phase, float delta) override {
        if (phase == MechanismPhase::AfterStars8) BombContacts::Step(context, delta);
    }
};

class SceneStepMechanisms : public ::testing::Test {
protected:
    void TearDown() override {
        ActivePhysicsConstants::Reset();
        Bungee::Reset();
    }

    // A level played with the fake effects.
    std::unique_ptr<LevelPlayer> Play(const std::string& objects) {
        auto player = std::make_unique<LevelPlayer>([this](GameScene& scene) { scene.effects = effects; });
        EXPECT_TRUE(player->LoadText(Level(objects)));
        return player;
    }
    static ConstrainedPoint& PointOf(const std::shared_ptr<CandyContext>& candy) {
        return *candy->WholeBody->Point;
    }
    std::shared_ptr<CandyContext> AddBomb(GameScene& scene, Vector at) {
        auto bomb = scene.CreateCandyContext(at.X, at.Y, std::nullopt);
        bomb->Capabilities = BombMechanism::Capabilities();
        bomb->Bomb = test::MechanismToken<ICandyBomb>();
        // The fake keeps the bombs' state as their keeper; the bombs' mechanism runs their contacts, as
        // a level's bomb element registers it.
        if (!scene.Mechanisms().InRole<test::FakeMechanisms>().empty()) return bomb;
        scene.AddMechanism(mechanisms);
        BombMechanism::Of(scene.Context());
        return bomb;
    }

    std::shared_ptr<test::FakeEffects> effects = std::make_shared<test::FakeEffects>();
    std::shared_ptr<test::FakeMechanisms> mechanisms = std::make_shared<test::FakeMechanisms>();
};

TEST_F(SceneStepMechanisms, ALevelWithoutMechanismsLeavesTheEffectsSilent) {
    auto player = Play(R"(<candy x="426" y="150"/><grab x="426" y="40" length="110" radius="-1"/>)");
    player->Swipe(60, {300, 90}, {550, 90});  // cut the rope: the candy falls off the map
    const testing::PlayResult result = player->Run(300);
    EXPECT_EQ(result.outcome, LevelOutcome::Lost) << result.ToString();
    EXPECT_TRUE(effects->sounds.empty()) << ::testing::PrintToString(effects->sounds);
    EXPECT_TRUE(effects->tracked.empty());
    EXPECT_TRUE(effects->loops.empty());
    EXPECT_TRUE(effects->bursts.empty());
    EXPECT_TRUE(effects->explosions.empty());
    EXPECT_TRUE(effects->wings.empty());
    EXPECT_TRUE(player->Scene().Bursts().Live().empty());
}

TEST_F(SceneStepMechanisms, ADrivenCandyFliesWithItsHangingLeaderAndHoversWhenBlocked) {
    auto player = Play(R"(<candy x="426" y="150"/><grab x="426" y="40" length="110" radius="-1"/>)"
                       R"(<candy x="526" y="150" isDriven="true"/>)");
    GameScene& scene = player->Scene();
    ASSERT_EQ(scene.Bodies().candies.size(), 2u);
    const auto leader = scene.Bodies().candies[0];
    const auto follower = scene.Bodies().candies[1];
    ASSERT_TRUE(follower->IsFlying());
    ASSERT_EQ(effects->wings.size(), 1u);
    EXPECT_EQ(effects->loops, std::vector<std::string>{"synchro_idle"});
    const Vector offset = follower->Flight->offset;

    // Without its wings it would fall off the map in two seconds; it keeps to its leader instead.
    player->Run(120);
    EXPECT_EQ(follower->Lifecycle.Presence(), CandyPresence::Present);
    EXPECT_NEAR(PointOf(follower).pos.X - PointOf(leader).pos.X, offset.X, 2.0f);
    EXPECT_NEAR(PointOf(follower).pos.Y - PointOf(leader).pos.Y, offset.Y, 2.0f);
    // The scene flaps the wings once per step; the candy's picture does not flap them as well.
    EXPECT_EQ(effects->wings[0]->updates, 120);
    EXPECT_FALSE(effects->wings[0]->updateable);

    // Its leader taken into a lantern: the follower hovers exactly where it is, gravity or not.
    leader->Lifecycle.Attachments.InLantern = true;
    player->Run(1);
    const Vector held = PointOf(follower).pos;
    player->Run(60);
    EXPECT_TRUE(SceneBodies::IsHoveringFlyingCandy(*follower->WholeBody));
    EXPECT_EQ(PointOf(follower).pos.X, held.X);
    EXPECT_EQ(PointOf(follower).pos.Y, held.Y);

    // A time freeze stops the wings but not the formation.
    scene.Context().SetTimeFrozen(true);
    const int flaps = effects->wings[0]->updates;
    player->Run(10);
    EXPECT_EQ(effects->wings[0]->updates, flaps);
}

TEST_F(SceneStepMechanisms, AHoveringFlyingCandyIsNotPulledByItsRope) {
    // The follower hangs on its own short rope, stretched: the rope would pull it up.
    auto player = Play(R"(<candy x="426" y="150"/><grab x="426" y="40" length="110" radius="-1"/>)"
                       R"(<candy x="626" y="250" isDriven="true" candyNumber="2"/>)"
                       R"(<grab x="626" y="100" length="40" radius="-1" candyNumber="2"/>)");
    GameScene& scene = player->Scene();
    const auto follower = scene.Bodies().candies[1];
    ASSERT_TRUE(follower->IsFlying());
    scene.Bodies().candies[0]->Lifecycle.Attachments.InLantern = true;
    player->Run(1);
    const Vector held = PointOf(follower).pos;
    player->Run(30);
    EXPECT_EQ(PointOf(follower).pos.Y, held.Y);

    // Its wings broken, the same rope pulls it up at once.
    for (const auto& wings : scene.Mechanisms().InRole<IWingKeeper>())
        wings->BreakWings(scene.Context(), *follower, false);
    player->Run(5);
    EXPECT_LT(PointOf(follower).pos.Y, held.Y - 10);
}

TEST_F(SceneStepMechanisms, ABombBesideTheCandyGoesOffInTheStepAndLeavesWithItsDebris) {
    auto player = Play(R"(<candy x="426" y="150"/><grab x="426" y="40" length="110" radius="-1"/>)");
    GameScene& scene = player->Scene();
    const Vector candyAt = PointOf(scene.Bodies().candies[0]).pos;
    const auto bomb = AddBomb(scene, {candyAt.X + 100, candyAt.Y});
    player->Run(1);
    EXPECT_TRUE(mechanisms->BombDetonated(*bomb->Bomb));
    EXPECT_EQ(effects->Count("explosion"), 1);
    player->Run(10);
    EXPECT_EQ(bomb->Lifecycle.Presence(), CandyPresence::Removed);
    ASSERT_EQ(effects->bursts.size(), 1u);
    EXPECT_EQ(effects->bursts[0].kind, ParticleBurstKind::BombDebris);
    // The candy is not a bomb's victim: the level goes on.
    EXPECT_EQ(scene.Outcome().levelFlow.outcome, LevelFlowState::Playing);
}

TEST_F(SceneStepMechanisms, ASpikeAcrossABombSetsItOffOnlyWhileItIsInTheLevel) {
    auto player = Play(R"(<candy x="426" y="150"/><grab x="426" y="40" length="110" radius="-1"/>)");
    GameScene& scene = player->Scene();
    const Vector candyAt = PointOf(scene.Bodies().candies[0]).pos;
    const auto bomb = AddBomb(scene, {candyAt.X + 500, candyAt.Y});
    PointOf(bomb).disableGravity = true;
    auto spikes = std::make_shared<test::FakeSpikes>();
    const Vector b = PointOf(bomb).pos;
    spikes->edges = {{{{b.X, b.Y - 100}, {b.X, b.Y + 100}}, {{b.X + 300, b.Y}, {b.X + 400, b.Y}}}};
    player->Run(3);
    EXPECT_FALSE(mechanisms->BombDetonated(*bomb->Bomb));
    scene.AddMechanism(spikes);
    player->Run(1);
    EXPECT_TRUE(mechanisms->BombDetonated(*bomb->Bomb));
}

TEST_F(SceneStepMechanisms, AnAxeTouchingTheCandyBreaksItAndTheLevelIsLost) {
    auto player = Play(R"(<candy x="426" y="150"/><grab x="426" y="40" length="110" radius="-1"/>)");
    GameScene& scene = player->Scene();
    const auto candy = scene.Bodies().candies[0];
    const Vector candyAt = PointOf(candy).pos;
    auto axe = scene.CreateCandyContext(candyAt.X + 60, candyAt.Y, std::nullopt);
    axe->Capabilities = BombMechanism::Capabilities();
    axe->Axe = test::MechanismToken<ICandyAxe>();
    PointOf(axe).disableGravity = true;
    scene.AddMechanism(std::make_shared<ContactsPhase>());

    const testing::PlayResult result = player->Run(120);
    EXPECT_EQ(candy->Lifecycle.Presence(), CandyPresence::Removed);
    EXPECT_EQ(result.outcome, LevelOutcome::Lost) << result.ToString();
    EXPECT_NEAR(result.endTick, 19, 1);  // 0.3 s after the break
    ASSERT_FALSE(effects->bursts.empty());
    EXPECT_EQ(effects->bursts[0].kind, ParticleBurstKind::CandyBreak);
    EXPECT_EQ(effects->Count("candy_break"), 1);
}

TEST_F(SceneStepMechanisms, ASpentBurstLeavesThePoolInTheNextStep) {
    auto player = Play(R"(<candy x="426" y="150"/><grab x="426" y="40" length="110" radius="-1"/>)");
    GameScene& scene = player->Scene();
    scene.Context().SpawnBombDebrisAt({100, 100});
    ASSERT_EQ(effects->bursts.size(), 1u);
    const auto burst = effects->bursts[0].system;
    player->Run(1);
    EXPECT_TRUE(burst->active);  // its particles still fly
    burst->particleCount = 0;    // the last one has died
    player->Run(1);
    EXPECT_FALSE(burst->active);
    EXPECT_TRUE(scene.Bursts().Live().empty());
}

// The level clock runs on the steps in which the camera follows the candy; during the intro pan over a
// wide level it waits.
TEST(SceneLevelClock, RunsWhileTheCameraFollowsAndWaitsDuringTheIntroPan) {
    struct Case {
        const char* width;
        bool pans;
    };
    for (const Case c : {Case{"853", false}, Case{"3000", true}}) {
        SCOPED_TRACE(c.width);
        LevelPlayer player;
        ASSERT_TRUE(player.LoadText(std::string("<level><layer name=\"settings\"><map width=\"") + c.width +
                                    "\" height=\"480\"/><gameDesign ropePhysicsSpeed=\"1\" "
                                    "useMobilePhysics=\"false\"/></layer><layer name=\"objects\">"
                                    "<grab x=\"400\" y=\"50\" length=\"100\"/><candy x=\"400\" y=\"150\"/>"
                                    "</layer></level>"));
        player.Run(10, false);
        EXPECT_EQ(player.Scene().CameraState().cameraPanning, c.pans);
        EXPECT_NEAR(player.Scene().Level().levelTime, c.pans ? 0.0f : 10 * GameScene::StepSeconds, 1e-4);
    }
}

}  // namespace
}  // namespace corvx
