// The whole candy as the level builds it with the chosen skin: the whole picture with its main and top
// pictures (only the main one may turn), and the appearance the candy plays when it comes
// back into view, whose end the scene hears.
#include <gtest/gtest.h>

#include <memory>

#include "game/CandyContext.h"
#include "game/CandyPictures.h"
#include "game/GameScene.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "support/LevelPlayer.h"
#include "visual/Image.h"
#include "visual/Timeline.h"

namespace corvx {
namespace {

using testing::Level;
using testing::LevelPlayer;

class CandyPicturesInLevel : public ::testing::Test {
protected:
    void TearDown() override {
        ActivePhysicsConstants::Reset();
        Bungee::Reset();
    }
    static std::unique_ptr<LevelPlayer> Loaded(const std::string& objects) {
        auto player = std::make_unique<LevelPlayer>(LevelPlayer::UseShippedTextures);
        EXPECT_TRUE(player->LoadText(Level(objects)));
        return player;
    }
    static int QuadOf(const std::shared_ptr<BaseElement>& element) {
        const auto image = std::dynamic_pointer_cast<Image>(element);
        return image ? image->quadToDraw : -2;
    }
};

// A candy between two anchors: once the left rope is cut it swings on the right one.
const char* const kSwingingCandy = R"(<candy x="380" y="180"/><grab x="260" y="40" length="184" radius="-1"/>
    <grab x="620" y="60" length="268" radius="-1"/><target x="160" y="400"/>)";

TEST_F(CandyPicturesInLevel, TheWholeCandyCarriesItsMainAndTopPicturesAndOnlyTheMainOneMayTurn) {
    auto player = Loaded(kSwingingCandy);
    const CandyBody& body = *player->Scene().Bodies().candies[0]->WholeBody;
    EXPECT_EQ(QuadOf(body.Visual), CandyPictures::WholeQuad);
    ASSERT_TRUE(body.Main);
    ASSERT_TRUE(body.RightHalf);
    EXPECT_EQ(QuadOf(body.Main), CandyPictures::MainQuad);
    EXPECT_EQ(QuadOf(body.RightHalf), CandyPictures::TopQuad);
    for (const auto& part : {body.Main, body.RightHalf}) {
        EXPECT_EQ(part->parent, body.Visual.get());
        EXPECT_FLOAT_EQ(part->scaleX, 0.71f);
    }
    EXPECT_FLOAT_EQ(player->Scene().Bodies().candies[0]->HandCatchScale(), 0.71f);

    player->Swipe(30, {240, 90}, {300, 90}, 4, 1);
    player->Run(90, false);
    // Whatever the ropes turn is the main picture, which the candy's interactions read.
    EXPECT_FLOAT_EQ(player->Scene().Bodies().candies[0]->InteractionRotation(), body.Main->rotation);
    EXPECT_FLOAT_EQ(body.RightHalf->rotation, 0);
    EXPECT_FLOAT_EQ(body.Visual->rotation, 0);
}

TEST_F(CandyPicturesInLevel, TheAppearanceGrowsAndFadesTheCandyInAndTheSceneRestoresItsLooks) {
    auto player = Loaded(kSwingingCandy);
    BaseElement& visual = *player->Scene().Bodies().candies[0]->WholeBody->Visual;
    ASSERT_TRUE(visual.timelines.contains(CandyPictures::AppearanceTimeline));
    visual.passTransformationsToChildren = true;  // as a hat's or a tube's passage leaves it
    visual.PlayTimeline(CandyPictures::AppearanceTimeline);
    visual.Update(0.05f);
    EXPECT_NEAR(visual.scaleX, 0.355f, 0.01f);
    EXPECT_NEAR(visual.color.a, 0.5f, 0.01f);
    visual.Update(0.06f);
    EXPECT_FLOAT_EQ(visual.scaleX, 0.71f);
    EXPECT_FLOAT_EQ(visual.color.a, 1);
    EXPECT_FALSE(visual.passTransformationsToChildren);  // the scene heard the end
}

TEST_F(CandyPicturesInLevel, ASecondCandyIsDressedLikeTheFirst) {
    auto player = Loaded(R"(<candy x="200" y="170"/><candy x="400" y="170" candyNumber="2"/>
                            <grab x="200" y="60" length="100" radius="-1"/>
                            <grab x="400" y="60" length="100" radius="-1" candyNumber="2"/>
                            <target x="650" y="410"/>)");
    const auto& candies = player->Scene().Bodies().candies;
    ASSERT_EQ(candies.size(), 2u);
    EXPECT_EQ(QuadOf(candies[1]->WholeBody->Main), CandyPictures::MainQuad);
    EXPECT_EQ(QuadOf(candies[1]->WholeBody->RightHalf), CandyPictures::TopQuad);
    EXPECT_TRUE(candies[1]->WholeBody->Visual->timelines.contains(CandyPictures::AppearanceTimeline));
}

}  // namespace
}  // namespace corvx
