// The scene's side of the level controls and of a few holders, with the mechanisms' fakes: spike
// rotation groups, ghosts and their bubbles, the rope a ghost hangs, a
// rocket turning across its rope, a removed candy's bubble, and a rope that leaves an ant-carried
// candy where the ants put it.
#include <gtest/gtest.h>

#include <cmath>

#include "../visual/TextureKit.h"
#include "SceneMechanismFakes.h"
#include "audio/SoundMgr.h"
#include "game/SplitCandyState.h"
#include "save/Preferences.h"
#include "support/FakeAudioBackend.h"
#include "visual/Image.h"
#include "visual/ToggleButton.h"

namespace corvx {
namespace {

using test::FakeGhost;
using test::FakeSpikes;
using test::MechanismToken;

using SceneControls = test::SceneMechanismTest;

TEST_F(SceneControls, ASpikeButtonTurnsEverySpikeOfItsGroupAndNoOther) {
    std::vector<std::shared_ptr<FakeSpikes>> groups;
    for (int id : {1, 2, 1, 3}) {
        groups.push_back(std::make_shared<FakeSpikes>());
        groups.back()->group = id;
        scene->AddMechanism(groups.back());
    }
    scene->RotateAllSpikesWithID(1);
    scene->RotateAllSpikesWithID(1);
    scene->RotateAllSpikesWithID(4);
    EXPECT_EQ(groups[0]->turns, 2);
    EXPECT_EQ(groups[1]->turns, 0);
    EXPECT_EQ(groups[2]->turns, 2);
    EXPECT_EQ(groups[3]->turns, 0);
}

TEST_F(SceneControls, TheGhostOfABubbleIsTheOneWhoseBubbleFormItIs) {
    const auto mine = MechanismToken<ICandyBubble>();
    const auto other = MechanismToken<ICandyBubble>();
    auto idle = std::make_shared<FakeGhost>();
    auto wrapsOther = std::make_shared<FakeGhost>();
    wrapsOther->bubble = other.get();
    auto wrapsMine = std::make_shared<FakeGhost>();
    wrapsMine->bubble = mine.get();
    for (const auto& ghost : {idle, wrapsOther, wrapsMine}) scene->AddMechanism(ghost);

    EXPECT_EQ(scene->GhostForBubble(mine.get()), wrapsMine);
    EXPECT_EQ(scene->GhostForBubble(other.get()), wrapsOther);
    EXPECT_EQ(scene->GhostForBubble(nullptr), nullptr);
    EXPECT_EQ(scene->GhostForBubble(MechanismToken<ICandyBubble>().get()), nullptr);

    // Through the context, the ghost of the bubble lets go of it; the other ghost keeps its own.
    scene->Context().ReleaseGhostForBubble(mine.get());
    EXPECT_EQ(wrapsMine->releases, 1);
    EXPECT_EQ(wrapsMine->bubble, nullptr);
    EXPECT_EQ(wrapsOther->releases, 0);
}

TEST_F(SceneControls, AGhostHangsItsRopeOnTheNearestHalfElseOnTheMainCandy) {
    EXPECT_EQ(scene->GetGhostRopeAnchor(0, 0), scene->Bodies().candies[0]->WholeBody->Point);

    scene->twoParts = true;
    scene->Bodies().leftHalf = scene->CreateSplitHalfBody(100, 100, CandyBody::LeftHalfRole);
    scene->Bodies().rightHalf = scene->CreateSplitHalfBody(300, 100, CandyBody::RightHalfRole);
    scene->InstallSplitCandyState();
    const auto split = scene->Bodies().candies[0]->Lifecycle.Split();
    ASSERT_TRUE(split);
    const auto left = split->leftHalf->body;
    const auto right = split->rightHalf->body;
    EXPECT_EQ(scene->GetGhostRopeAnchor(120, 90), left->Point);
    EXPECT_EQ(scene->GetGhostRopeAnchor(280, 500), right->Point);
    EXPECT_EQ(scene->GetGhostRopeAnchor(200, 100), left->Point);  // first of equals

    // Only halves still in play count.
    scene->TryRetireCandyBody(right, CandyRemovalReason::Hazard);
    EXPECT_EQ(scene->GetGhostRopeAnchor(300, 100), left->Point);

    scene->Bodies().candies.clear();
    EXPECT_EQ(scene->GetGhostRopeAnchor(0, 0), nullptr);
}

TEST_F(SceneControls, ARocketTurnsAcrossItsRopeTowardTheNearerSideAtNinetyDegreesASecond) {
    // The rope hangs straight down from its anchor, so the two sides across it are 0 and 180 degrees
    // (less the rocket's own rotation).
    auto tail = std::make_shared<ConstrainedPoint>();
    tail->pos = tail->prevPos = {100, 300};
    Bungee rope;
    rope.InitWithHeadAtXYTailAtTXTYandLength(nullptr, 100, 100, tail, 100, 300, 200);
    struct Case {
        float rotation, angle, delta, expected;
    };
    const std::vector<Case> cases{
        {0, 10, 0.016f, 10 - 1.44f},     // toward 0
        {0, 170, 0.016f, 170 + 1.44f},   // toward 180
        {0, -20, 0.016f, 340 + 1.44f},   // normalised to 340 first, then toward 360
        {0, 90, 0.016f, 90 + 1.44f},     // equally near: the second side
        {0, 5, 1.0f, 0},                 // stops at the side, never past it
        {90, 260, 0.016f, 260 + 1.44f},  // rotated by 90: the sides are -90 (270) and 90
        {90, 100, 0.016f, 100 - 1.44f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(GameScene::AlignRocketAngleToRope(c.rotation, c.angle, rope, c.delta), c.expected, 1e-3f)
            << "rotation " << c.rotation << ", angle " << c.angle << ", delta " << c.delta;
    }
}

TEST_F(SceneControls, ARopeDoesNotPullACandyTheAntsCarry) {
    auto candy = AddCandy(100, 400);
    auto& point = PointOf(candy);
    Bungee rope;
    // Stretched: the anchor 300 above a rope of 100 pulls its tail up.
    rope.InitWithHeadAtXYTailAtTXTYandLength(nullptr, 100, 100, candy->WholeBody->Point, 100, 400, 100);
    rope.bungeeAnchor->pin = rope.bungeeAnchor->pos;
    scene->ropePhysicsSpeed = 1;

    candy->Lifecycle.Attachments.BeginAntCarry(std::make_shared<test::FakeAntSegment>(0, 400, 400), 100, 400,
                                               CandyAttachments::AntCooldownSeconds,
                                               CandyAttachments::AntFirstCarryTime);
    scene->UpdateRopeWithAntCarryOverride(&rope, GameScene::StepSeconds);
    EXPECT_EQ(point.pos, (Vector{100, 400}));

    candy->Lifecycle.Attachments.ResetAnts();
    scene->UpdateRopeWithAntCarryOverride(&rope, GameScene::StepSeconds);
    EXPECT_LT(point.pos.Y, 399);
}

// The default ports over the real sound manager: the flap loop of a flying candy stops and leaves the
// manager's loop list when its wings break, and when the scene stops its looping sounds.
class DefaultPortSounds : public ::testing::Test {
protected:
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
    void TearDown() override {
        SoundMgr::Shared(nullptr);
        SoundMgr::AudioBackend.reset();
        Preferences::Reset();
    }
    std::shared_ptr<CandyContext> InstallFlyer(float x) {
        auto candy = scene->CreateCandyContext(x, 100, "2");
        scene->Bodies().drivenCandies = {candy};
        scene->InstallFlyingCandies();
        return candy;
    }
    std::shared_ptr<GameScene> scene;
};

TEST_F(DefaultPortSounds, AFlapLoopLeavesTheLoopListWhenTheWingsBreakOrTheSceneStopsIt) {
    auto flyer = InstallFlyer(300);
    ASSERT_TRUE(flyer->IsFlying());
    const auto loop = std::dynamic_pointer_cast<testing::FakeSoundInstance>(flyer->Flight->flapSound);
    ASSERT_TRUE(loop);
    EXPECT_TRUE(loop->looped);
    ASSERT_EQ(SoundMgr::Shared()->loops.size(), 1u);

    scene->BreakFlyingCandyWings(*flyer, false);
    EXPECT_TRUE(SoundMgr::Shared()->loops.empty());
    EXPECT_NE(loop->state, SoundState::Playing);

    auto second = InstallFlyer(500);
    ASSERT_EQ(SoundMgr::Shared()->loops.size(), 1u);
    scene->StopFlyingCandyFlapSounds();
    EXPECT_TRUE(SoundMgr::Shared()->loops.empty());
    EXPECT_FALSE(second->Flight->flapSound);
    scene->RestartFlyingCandyFlapSounds();
    EXPECT_EQ(SoundMgr::Shared()->loops.size(), 1u);
    EXPECT_TRUE(second->Flight->flapSound);
}

}  // namespace
}  // namespace corvx
