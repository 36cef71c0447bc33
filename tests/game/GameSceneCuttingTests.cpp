// Cutting ropes with pointers, played on small levels through the level harness: which rope a swipe
// cuts and in what order, what is never cut, the click-to-cut link choice, and star collection.
#include <gtest/gtest.h>

#include "game/GameScene.h"
#include "game/Grab.h"
#include "game/Star.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "platform/PlatformServices.h"
#include "save/Preferences.h"
#include "support/FrameState.h"
#include "support/LevelPlayer.h"
#include "visual/Animation.h"
#include "visual/AnimationsPool.h"
#include "visual/Timeline.h"

namespace corvx {
namespace {

using testing::LevelOutcome;
using testing::LevelPlayer;

using testing::Level;

void SetTextures(GameScene& scene) {
    scene.textures = LevelPlayer::ShippedTextures();
}

class GameSceneCutting : public ::testing::Test {
protected:
    void TearDown() override {
        ActivePhysicsConstants::Reset();
        Bungee::Reset();
    }
};

TEST_F(GameSceneCutting, ASwipeAcrossTheRopeCutsItAndCountsTheMoveOnce) {
    LevelPlayer player(SetTextures);
    ASSERT_TRUE(
        player.LoadText(Level(R"(<candy x="426" y="150"/><grab x="426" y="40" length="110" radius="-1"/>)")));
    player.Swipe(5, {380, 80}, {470, 80}, 3);
    player.Run(10, false);
    const Bungee& rope = *player.Scene().grabs[0]->Rope();
    EXPECT_NE(rope.cutIndex, -1);
    EXPECT_EQ(Preferences::GetIntForKey("PREFS_ROPES_CUT"), 1);
}

TEST_F(GameSceneCutting, ASwipeThatMissesLeavesTheCandyHanging) {
    LevelPlayer player(SetTextures);
    ASSERT_TRUE(
        player.LoadText(Level(R"(<candy x="426" y="150"/><grab x="426" y="40" length="110" radius="-1"/>)")));
    player.Swipe(5, {500, 80}, {600, 80}, 3);
    const testing::PlayResult result = player.Run(180);
    EXPECT_EQ(result.outcome, LevelOutcome::Playing);
    EXPECT_EQ(player.Scene().grabs[0]->Rope()->cutIndex, -1);
    const Vector candy = player.Scene().Bodies().candies[0]->WholeBody->Point->pos;
    EXPECT_NEAR(candy.X, player.ToWorld({426, 150}).X, 5);
    // It hangs, bobbing on the slack its rope has beyond the distance to the anchor.
    EXPECT_NEAR(candy.Y, player.ToWorld({426, 150}).Y, 150);
    EXPECT_EQ(Preferences::GetIntForKey("PREFS_ROPES_CUT"), 0);
}

TEST_F(GameSceneCutting, OneMoveAcrossTwoRopesCutsOneAndTheStoredSegmentCutsTheOtherNextMove) {
    LevelPlayer player(SetTextures);
    ASSERT_TRUE(player.LoadText(Level(R"(<candy x="426" y="170"/>)"
                                      R"(<grab x="300" y="40" length="181" radius="-1"/>)"
                                      R"(<grab x="552" y="40" length="181" radius="-1"/>)")));
    GameScene& scene = player.Scene();
    const Vector from = player.ToScreen({250, 70});
    const Vector to = player.ToScreen({600, 70});
    scene.TouchDownXYIndex(from.X, from.Y, 0);
    scene.TouchMoveXYIndex(to.X, to.Y, 0);
    // The first rope in registry order is cut by the new segment; the second is crossed but waits.
    EXPECT_NE(scene.grabs[0]->Rope()->cutIndex, -1);
    EXPECT_EQ(scene.grabs[1]->Rope()->cutIndex, -1);
    scene.TouchMoveXYIndex(to.X + 1, to.Y, 0);
    EXPECT_NE(scene.grabs[1]->Rope()->cutIndex, -1);
    EXPECT_EQ(Preferences::GetIntForKey("PREFS_ROPES_CUT"), 2);
}

TEST_F(GameSceneCutting, AnAnchoredRopeIsCutBeforeOneWithoutAnchorAndChainsNever) {
    LevelPlayer player(SetTextures);
    ASSERT_TRUE(
        player.LoadText(Level(R"(<candy x="426" y="150"/><grab x="426" y="40" length="110" radius="-1"/>)")));
    GameScene& scene = player.Scene();
    const RopeEntry anchored = scene.ropes->Entries()[0];
    auto loose = std::make_shared<Bungee>();
    const Vector a = player.ToWorld({400, 40}), b = player.ToWorld({450, 150});
    loose->InitWithHeadAtXYTailAtTXTYandLength(nullptr, a.X, a.Y, nullptr, b.X, b.Y, 300);
    scene.ropes->Clear();
    scene.ropes->Register(loose, nullptr);
    scene.ropes->Register(anchored.rope, anchored.anchor);

    const Vector from = player.ToWorld({380, 90}), to = player.ToWorld({470, 90});
    EXPECT_EQ(scene.Cutting().CutAlong(from, to, false), 1);
    EXPECT_NE(anchored.rope->cutIndex, -1);
    EXPECT_EQ(loose->cutIndex, -1);
    loose->axeOnly = true;
    EXPECT_EQ(scene.Cutting().CutAlong(from, to, false), 0);
    EXPECT_EQ(loose->cutIndex, -1);
}

TEST_F(GameSceneCutting, AfterTheLevelEndedPointersDrawButCutNothing) {
    LevelPlayer player(SetTextures);
    ASSERT_TRUE(
        player.LoadText(Level(R"(<candy x="426" y="150"/><grab x="426" y="40" length="110" radius="-1"/>)")));
    GameScene& scene = player.Scene();
    ASSERT_TRUE(scene.Outcome().levelFlow.TryScheduleLoss());
    player.Swipe(1, {380, 80}, {470, 80}, 3);
    player.Run(8, false);
    EXPECT_EQ(scene.grabs[0]->Rope()->cutIndex, -1);
}

// The faults this guards: a click cut with a zero-length line at the chosen point counts as crossing
// every link collinear with it, so on a straight rope it cut the first link instead of the clicked one;
// and a click that only highlighted the rope, so that a second click was needed to cut.
TEST_F(GameSceneCutting, ClickToCutCutsTheLinkNearestTheClickOnAStraightRopeWithOneClick) {
    Preferences::SetBooleanForKey(true, "PREFS_CLICK_TO_CUT", false);
    LevelPlayer player(SetTextures);
    ASSERT_TRUE(
        player.LoadText(Level(R"(<candy x="426" y="300"/><grab x="426" y="20" length="280" radius="-1"/>)")));
    GameScene& scene = player.Scene();
    ASSERT_TRUE(scene.Input().clickToCut);
    Bungee& rope = *scene.grabs[0]->Rope();
    ASSERT_GT(rope.parts.size(), 6u);
    // Stand in for the drawing: the drawn curve through the rope's points.
    rope.ClearDrawPoints();
    for (const auto& part : rope.parts) rope.AppendDrawPoint(part->pos.X, part->pos.Y);

    // Far from the rope: nothing is cut.
    const Vector away{rope.parts[4]->pos.X + 200, rope.parts[4]->pos.Y};
    scene.TouchDownXYIndex(away.X, away.Y, 0);
    scene.TouchUpXYIndex(away.X, away.Y, 0);
    EXPECT_EQ(rope.cutIndex, -1);

    // On the rope, with no hover before it: the one click cuts the link there.
    const Vector click = rope.parts[4]->pos;
    scene.TouchDownXYIndex(click.X, click.Y, 0);
    EXPECT_EQ(rope.cutIndex, 4);
}

TEST_F(GameSceneCutting, TwoStarsTouchedTogetherAreCollectedInTwoSteps) {
    LevelPlayer player(SetTextures);
    ASSERT_TRUE(
        player.LoadText(Level(R"(<candy x="426" y="150"/><star x="426" y="150"/><star x="426" y="150"/>)")));
    GameScene& scene = player.Scene();
    ASSERT_EQ(scene.stars.size(), 2u);
    scene.Update(0);
    EXPECT_EQ(scene.Level().starsCollected, 1);
    scene.Update(0);
    EXPECT_EQ(scene.Level().starsCollected, 2);
    EXPECT_TRUE(scene.stars.empty());
}

TEST_F(GameSceneCutting, EachCollectedStarFillsItsCornerStar) {
    LevelPlayer player(SetTextures);
    ASSERT_TRUE(
        player.LoadText(Level(R"(<candy x="426" y="150"/><star x="426" y="150"/><star x="426" y="150"/>)")));
    GameScene& scene = player.Scene();
    // The corner counter as the game view builds it: three stars, each with its fill timeline 0.
    const std::shared_ptr<Texture2D> texture = LevelPlayer::ShippedTextures()("hud_ui");
    ASSERT_TRUE(texture);
    for (auto& hud : scene.Hud().hudStars) {
        hud = std::make_shared<Animation>();
        hud->InitWithTexture(texture);
        hud->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, 0.05f, Timeline::PLAY_ONCE, 11, 1, 11);
    }
    const auto playing = [&](size_t i) {
        const std::shared_ptr<Timeline>& timeline = scene.Hud().hudStars[i]->currentTimeline;
        return timeline && timeline->state == Timeline::PLAYING;
    };
    scene.Update(0);
    ASSERT_EQ(scene.Level().starsCollected, 1);
    EXPECT_TRUE(playing(0));
    EXPECT_FALSE(playing(1));
    scene.Update(0);
    ASSERT_EQ(scene.Level().starsCollected, 2);
    EXPECT_TRUE(playing(1));
    EXPECT_FALSE(playing(2));
}

TEST_F(GameSceneCutting, ACollectedStarBurstsWhereItWasFlashesTheCandyAndTellsThePresence) {
    auto presence = std::make_shared<testing::RecordingRichPresence>();
    PlatformServices::RichPresence = presence;
    LevelPlayer player(SetTextures);
    ASSERT_TRUE(
        player.LoadText(Level(R"(<candy x="426" y="150"/><star x="426" y="150"/><star x="426" y="150"/>)")));
    GameScene& scene = player.Scene();
    const Vector at{scene.stars.at(0)->x, scene.stars.at(0)->y};
    const auto& highlight = scene.Bodies().candies.at(0)->WholeBody->Highlight;
    ASSERT_TRUE(highlight);
    const std::shared_ptr<Texture2D> burstTexture = scene.textures("obj_star_disappear");
    ASSERT_TRUE(burstTexture);
    const auto bursts = [&] {
        std::vector<std::shared_ptr<Animation>> found;
        for (int id = 0; id < 64; ++id)
            if (auto child = std::dynamic_pointer_cast<Animation>(scene.effectsPool->GetChild(id));
                child && child->texture == burstTexture)
                found.push_back(child);
        return found;
    };
    ASSERT_TRUE(bursts().empty());

    scene.Update(0);
    ASSERT_EQ(scene.Level().starsCollected, 1);
    ASSERT_EQ(bursts().size(), 1u);
    const auto burst = bursts()[0];
    // Where the star was when it was taken (it bobs a little in its last step).
    EXPECT_NEAR(burst->x, at.X, 1.0f);
    EXPECT_NEAR(burst->y, at.Y, 1.0f);
    EXPECT_EQ(highlight->currentTimelineId, 1);
    scene.Update(0);
    EXPECT_EQ(presence->starsTold, (std::vector<int32_t>{0, 1, 2}));

    // 13 frames 0.05 s apart: the burst is gone from the pool after them.
    player.Run(60, false);
    EXPECT_TRUE(bursts().empty());
}

}  // namespace
}  // namespace corvx
