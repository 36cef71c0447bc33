// The scene's side of a holder, with the mechanisms' fakes: a rope that leaves an ant-carried candy where
// the ants put it.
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

}  // namespace
}  // namespace corvx
