// A flying candy's wings: made from the wing picture on the candy, flapping while time runs and still
// while it is frozen.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "game/CandyContext.h"
#include "game/CandyFlight.h"
#include "game/GameScene.h"
#include "mechanisms/flying/FlyingCandyWings.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "support/LevelPlayer.h"
#include "visual/Animation.h"
#include "visual/Image.h"

namespace corvx {
namespace {

using testing::LevelPlayer;

class FlyingCandyWingsTest : public ::testing::Test {
protected:
    // Both classes hold static state that outlives the player, so it is reset after each test to
    // keep it from reaching the next one.
    void TearDown() override {
        ActivePhysicsConstants::Reset();
        Bungee::Reset();
    }
};

TEST_F(FlyingCandyWingsTest, ADrivenCandyFlapsItsWingsWhileTimeRuns) {
    // The shipped textures are needed because the wings are made from a real picture, and the test
    // checks that they have one.
    LevelPlayer player(LevelPlayer::UseShippedTextures);
    ASSERT_TRUE(player.LoadText(testing::Level(
        R"(<candy x="426" y="200"/><candy x="300" y="200" isDriven="true"/>
           <grab x="426" y="60" length="140" radius="-1"/><target x="426" y="440"/>)")));
    GameScene& scene = player.Scene();
    ASSERT_EQ(scene.Bodies().candies.size(), 2u);
    const auto& flying = scene.Bodies().candies[1];
    ASSERT_TRUE(flying->Flight);
    const std::shared_ptr<Animation> wings = flying->Flight->wings;
    ASSERT_TRUE(wings);
    // Hanging the wings on the candy's visual makes them move with it.
    EXPECT_EQ(wings->parent, flying->WholeBody->Visual.get());
    EXPECT_TRUE(wings->texture);
    EXPECT_FLOAT_EQ(wings->scaleX, FlyingCandyWings::Scale);
    ASSERT_EQ(wings->ChildsCount(), 1);
    const auto body = std::dynamic_pointer_cast<Image>(wings->GetChild(0));
    ASSERT_TRUE(body);
    EXPECT_EQ(body->quadToDraw, FlyingCandyWings::BodyQuad);

    std::set<int> shown;
    for (int tick = 0; tick < 12; ++tick) {
        // Running one tick at a time lets the test note every frame shown. Twelve ticks have to
        // cover frames 0 to 3 and show no other, whatever order they come in.
        player.Run(1, false);
        shown.insert(wings->quadToDraw);
    }
    EXPECT_EQ(shown, (std::set<int>{0, 1, 2, 3}));

    // What the time-freeze switch sets: the wings hold their frame.
    scene.Context().SetTimeFrozen(true);
    // One tick runs under the freeze before the frame is noted, so the value compared below is one
    // the frozen wings really show.
    player.Run(1, false);
    const int held = wings->quadToDraw;
    for (int tick = 0; tick < 6; ++tick) {
        player.Run(1, false);
        EXPECT_EQ(wings->quadToDraw, held);
    }
}

}  // namespace
}  // namespace corvx
