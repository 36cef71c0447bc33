// The HUD on its own: the title's two lines, the fading level title and where it sits, the HUD stars
// made once, filled by number and emptied again.
#include <gtest/gtest.h>

#include <memory>

#include "core/FrameworkTypes.h"
#include "game/SceneHud.h"
#include "support/LevelPlayer.h"
#include "visual/Animation.h"
#include "visual/AnimationsPool.h"
#include "visual/Timeline.h"

namespace corvx {
namespace {

// Checks how LevelLabel::Resolve chooses the title's lines, then how SceneHud shows them and runs
// its stars. The fixture gives the HUD a label pool, and a shown title is found there again by the
// name "levelLabel". Stars exist only after MakeStars, which tests must call before Filling, since
// that reads the star's current timeline.
TEST(LevelLabel, TitleLines) {
    using Lines = LevelLabel::Lines;
    // A blank name gives way to the number, which moves up to the first line and leaves the word
    // alone on the second.
    EXPECT_EQ(LevelLabel::Resolve(false, " ", "Level", "4"), (Lines{"4", "Level"}));
    EXPECT_EQ(LevelLabel::Resolve(false, "Drop", "Level", "4"), (Lines{"Drop", "Level 4"}));
    // With the flag set, the word and number are dropped, so a named level has one line.
    EXPECT_EQ(LevelLabel::Resolve(true, "Drop", "Level", "4"), (Lines{"Drop", std::nullopt}));
    EXPECT_EQ(LevelLabel::Resolve(true, "", "Level", "4"), (Lines{std::nullopt, std::nullopt}));
}

class SceneHudTest : public ::testing::Test {
protected:
    SceneHud hud;
    void SetUp() override { hud.labelPool = std::make_shared<AnimationsPool>(); }
    std::shared_ptr<BaseElement> Label() const { return hud.labelPool->GetChildWithName("levelLabel"); }
    // The HUD stars as the game view makes them, from the shipped "hud_ui" picture.
    void MakeStars() {
        const std::shared_ptr<Texture2D> texture = testing::LevelPlayer::ShippedTextures()("hud_ui");
        ASSERT_TRUE(texture);
        for (auto& star : hud.hudStars) {
            star = std::make_shared<Animation>();
            star->InitWithTexture(texture);
            // Eleven frames, 1 to 11, at 0.05 s each make a fill of roughly half a second that
            // plays once.
            star->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, 0.05f, Timeline::PLAY_ONCE, 11, 1,
                                                                        11);
        }
    }
    // A star whose timeline is missing or has finished counts as not filling.
    bool Filling(size_t i) const {
        const std::shared_ptr<Timeline>& timeline = hud.hudStars[i]->currentTimeline;
        return timeline && timeline->state == Timeline::PLAYING;
    }
};

TEST_F(SceneHudTest, ATitleWithTwoLinesFadesInAndSitsAtTheBottomLeft) {
    hud.ShowLevelLabel({"2 - 5", "Level"});
    const auto label = Label();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->color.a, 0);
    ASSERT_EQ(label->children.Count(), 1);  // the second line
    EXPECT_FLOAT_EQ(label->children.Get(label->children.FirstId())->scaleX, 0.7f);
    EXPECT_FLOAT_EQ(label->x, 40);
    EXPECT_FLOAT_EQ(label->y, FrameworkTypes::VisibleBounds().h - 20);
    // One second is enough to take the alpha from 0 to 1.
    label->Update(1.0f);
    EXPECT_FLOAT_EQ(label->color.a, 1);
}

TEST_F(SceneHudTest, NoFirstLineNoTitleAndOneLineHasNoSecond) {
    hud.ShowLevelLabel({std::nullopt, std::nullopt});
    EXPECT_FALSE(Label());
    // The same HUD is used again, so the title found next can only come from this call.
    hud.ShowLevelLabel({"My level", std::nullopt});
    ASSERT_TRUE(Label());
    EXPECT_EQ(Label()->children.Count(), 0);
}

TEST_F(SceneHudTest, WithoutAPoolNothingIsShownOrPlaced) {
    // Undoes what SetUp installed. Label() reads through the pool and cannot be used from here on,
    // so the test passes if the calls return without a crash.
    hud.labelPool.reset();
    hud.ShowLevelLabel({"1 - 1", "Level"});
    hud.PlaceLevelLabel();
    hud.RelayoutHud();  // no stars either
    SUCCEED();
}

TEST_F(SceneHudTest, EachCollectedStarFillsItsOwnHudStarAndOthersNone) {
    MakeStars();
    // Stars are numbered from 1, so 0, 4 and -1 fall outside the three and change nothing; below,
    // 2 fills index 1.
    for (int collected : {0, 4, -1}) hud.FillHudStar(collected);
    for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(Filling(i)) << i;
    hud.FillHudStar(2);
    EXPECT_FALSE(Filling(0));
    EXPECT_TRUE(Filling(1));
    EXPECT_FALSE(Filling(2));
}

TEST_F(SceneHudTest, EmptyingStopsTheFillingAndShowsTheEmptyStar) {
    MakeStars();
    hud.FillHudStar(1);
    // At 0.3 s the fill is about six frames in and still running, so it is the emptying that stops
    // it, not its own end.
    hud.hudStars[0]->Update(0.3f);
    hud.InitializeHUDStars();
    EXPECT_FALSE(Filling(0));
    hud.FillHudStar(1);
    EXPECT_TRUE(Filling(0)) << "it fills again from the start";
}

}  // namespace
}  // namespace corvx
