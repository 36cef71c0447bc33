// A candy in two halves: each half shows its own picture of the candy skin, halves that meet merge into
// the whole candy at their middle with every rope that held them, and halves apart stay apart.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/CandyContext.h"
#include "game/GameScene.h"
#include "game/RopeRegistry.h"
#include "game/SplitCandyMerge.h"
#include "game/SplitCandyState.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"
#include "support/LevelPlayer.h"
#include "visual/GameObject.h"

namespace corvx {
namespace {

using testing::LevelPlayer;

// Halves at the given x, each on a rope from straight above; the monster far below.
std::string SplitLevel(int leftX, int rightX) {
    const std::string l = std::to_string(leftX), r = std::to_string(rightX);
    return "<level><layer name=\"settings\"><map width=\"853\" height=\"480\"/>"
           "<gameDesign ropePhysicsSpeed=\"1\" useMobilePhysics=\"false\" twoParts=\"true\"/></layer>"
           "<layer name=\"objects\"><candyL x=\"" +
           l + "\" y=\"200\"/><candyR x=\"" + r +
           "\" y=\"200\"/>"
           "<grab x=\"" +
           l +
           "\" y=\"100\" length=\"100\" radius=\"-1\" part=\"L\"/>"
           "<grab x=\"" +
           r +
           "\" y=\"100\" length=\"100\" radius=\"-1\" part=\"R\"/>"
           "<target x=\"426\" y=\"440\"/></layer></level>";
}

class SplitCandy : public ::testing::Test {
protected:
    void TearDown() override {
        ActivePhysicsConstants::Reset();
        Bungee::Reset();
    }
    std::unique_ptr<LevelPlayer> Loaded(int leftX, int rightX) {
        auto player = std::make_unique<LevelPlayer>(LevelPlayer::UseShippedTextures);
        EXPECT_TRUE(player->LoadText(SplitLevel(leftX, rightX)));
        return player;
    }
};

TEST_F(SplitCandy, EachHalfShowsItsQuadOfTheCandySkin) {
    auto player = Loaded(200, 600);
    const auto split = player->Scene().Bodies().candies[0]->Lifecycle.Split();
    ASSERT_TRUE(split);
    const auto left = std::dynamic_pointer_cast<GameObject>(split->leftHalf->body->Visual);
    const auto right = std::dynamic_pointer_cast<GameObject>(split->rightHalf->body->Visual);
    ASSERT_TRUE(left && right);
    ASSERT_TRUE(left->texture && right->texture);
    EXPECT_EQ(left->quadToDraw, SplitCandyMerge::LeftHalfQuad);
    EXPECT_EQ(right->quadToDraw, SplitCandyMerge::RightHalfQuad);
    // The collision box stays centred on the half whatever the size of its picture.
    left->CalculateTopLeft();
    const float boxCentreX = left->drawX + left->boundingBox.x + left->boundingBox.w / 2;
    EXPECT_NEAR(boxCentreX, left->x, 6.0f);
}

TEST_F(SplitCandy, HalvesThatTouchMergeIntoTheWholeCandyAtTheirMiddleWithBothRopes) {
    auto player = Loaded(420, 432);
    GameScene& scene = player->Scene();
    const auto candy = scene.Bodies().candies[0];
    const auto split = candy->Lifecycle.Split();
    ASSERT_TRUE(split);
    const auto leftPoint = split->leftHalf->body->Point;
    const auto rightPoint = split->rightHalf->body->Point;
    player->Run(1, false);
    EXPECT_EQ(split->mergePhase, SplitCandyState::Merging);
    Vector middle;
    for (int tick = 0; tick < 60 && candy->Lifecycle.Presence() == CandyPresence::Split; ++tick) {
        middle = {(leftPoint->pos.X + rightPoint->pos.X) / 2, (leftPoint->pos.Y + rightPoint->pos.Y) / 2};
        player->Run(1, false);
    }
    ASSERT_EQ(candy->Lifecycle.Presence(), CandyPresence::Present);
    const auto whole = candy->WholeBody;
    EXPECT_NEAR(whole->Point->pos.X, middle.X, 20.0f);
    EXPECT_NEAR(whole->Point->pos.Y, middle.Y, 20.0f);
    const auto bodies = scene.Bodies().ActiveBodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0], whole);
    for (const RopeEntry& entry : scene.ropes->Entries()) {
        EXPECT_EQ(entry.rope->tail, whole->Point);
        EXPECT_EQ(entry.rope->parts.back(), whole->Point);
    }
    // The whole candy hangs from both ropes: a second later it is still up there.
    player->Run(60, false);
    EXPECT_LT(whole->Point->pos.Y, player->ToWorld({0, 300}).Y);
}

TEST_F(SplitCandy, HalvesApartStayApart) {
    auto player = Loaded(200, 600);
    const auto candy = player->Scene().Bodies().candies[0];
    player->Run(120, false);
    EXPECT_EQ(candy->Lifecycle.Presence(), CandyPresence::Split);
    EXPECT_EQ(candy->Lifecycle.Split()->mergePhase, SplitCandyState::NoMerge);
    EXPECT_EQ(player->Scene().Bodies().ActiveBodies().size(), 2u);
}

}  // namespace
}  // namespace corvx
