// The scene's side of a few holders, with the mechanisms' fakes: a rocket turning across its rope and a
// rope that leaves an ant-carried candy where the ants put it; and the flying candies' flap loop over
// the default effects.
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

using SceneControls = test::SceneMechanismTest;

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

// The default effects over the real sound manager: the flap loop of a flying candy stops and leaves the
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
