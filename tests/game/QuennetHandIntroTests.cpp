// The hand intro: when a level starts with it, how the sleeve follows the hand, and its two moves.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/GameScene.h"
#include "game/QuennetHandIntro.h"
#include "presentation/MenuTheme.h"
#include "support/RecordingRenderBackend.h"
#include "support/TempContentFolder.h"
#include "visual/AnimationsPool.h"
#include "visual/TiledImage.h"

namespace corvx {
namespace {

// Checks the hand intro at three depths: the rule that decides whether it runs, the intro alone on
// an animation pool, and the intro inside a playing scene. Updates of the pool move the hand,
// which holds the candy on the way down, then lets go and rises. Holding ends at the release and
// Running only once the hand has left, and the scene tests rely on that gap.
TEST(QuennetHandIntroTest, OnlyTheFirstLevelOfAVantrelPackWithOneCandyStartsWithTheHand) {
    const QuennetHandIntro::Conditions runs{true, false, 1, 0, false, false, false};
    EXPECT_TRUE(QuennetHandIntro::ShouldRun(runs));
    // Each case differs from the conditions above in a single field, so a failure points at the
    // one condition that no longer stops the intro.
    struct Case {
        const char* why;
        QuennetHandIntro::Conditions c;
    } cases[] = {
        {"classic theme", {false, false, 1, 0, false, false, false}},
        {"two-part level", {true, true, 1, 0, false, false, false}},
        {"two candies", {true, false, 2, 0, false, false, false}},
        {"second level", {true, false, 1, 1, false, false, false}},
        {"map picker", {true, false, 1, 0, true, false, false}},
        {"playtest", {true, false, 1, 0, false, true, false}},
        {"restart dim", {true, false, 1, 0, false, false, true}},
    };
    for (const Case& c : cases) EXPECT_FALSE(QuennetHandIntro::ShouldRun(c.c)) << c.why;
}

class QuennetHandIntroPlayTest : public ::testing::Test {
protected:
    testing::TempResourceFolder content;

    void SetUp() override {
        content.Write("images/image_dimensions.json",
                      R"({"images": {"quennet_hand": {"w": 512, "h": 512}, "candy": {"w": 256, "h": 256},
                                    "candies/obj_candy_01_new": {"w": 256, "h": 256},
                                    "hud_ui": {"w": 256, "h": 32}}})");
        // The later numbers come from these frames: the first is 300 high, the second sits at (70,
        // 200) within the picture, and the third is a sleeve tile 50 high.
        content.Write("images/quennet_hand.json", R"({"frames": [
            {"frame": {"x": 0, "y": 0, "w": 200, "h": 300}, "spriteSourceSize": {"x": 0, "y": 0}},
            {"frame": {"x": 200, "y": 0, "w": 60, "h": 60}, "spriteSourceSize": {"x": 70, "y": 200}},
            {"frame": {"x": 300, "y": 0, "w": 80, "h": 50}, "spriteSourceSize": {"x": 60, "y": 0}}]})");
        content.Write("images/candy.json", R"({"frames": [
            {"frame": {"x": 0, "y": 0, "w": 90, "h": 90}}, {"frame": {"x": 90, "y": 0, "w": 90, "h": 90}},
            {"frame": {"x": 0, "y": 90, "w": 90, "h": 90}}]})");
        std::string hud = R"({"frames": [)";
        // Twelve frames of 20 side by side take 240 of the picture's 256 units.
        for (int i = 0; i < 12; ++i)
            hud += (i ? "," : "") + std::string(R"({"frame": {"x": )") + std::to_string(20 * i) +
                   R"(, "y": 0, "w": 20, "h": 20}})";
        content.Write("images/hud_ui.json", hud + "]}");
        content.Write("images/candies/obj_candy_01_new.json", R"({"frames": [
            {"frame": {"x": 0, "y": 0, "w": 90, "h": 90}}, {"frame": {"x": 90, "y": 0, "w": 90, "h": 90}},
            {"frame": {"x": 0, "y": 90, "w": 90, "h": 90}}]})");
        content.ServeResources();
    }
};

TEST_F(QuennetHandIntroPlayTest, TheHandBringsTheCandyDownLetsGoAndLeaves) {
    auto pool = std::make_shared<AnimationsPool>();
    auto intro = std::make_shared<QuennetHandIntro>();
    intro->Start(*pool, "quennet_hand", {1000, 800}, 0);  // any three-quad picture
    ASSERT_TRUE(intro->Holding());
    ASSERT_TRUE(intro->Running());
    auto hand = intro->Container();
    ASSERT_TRUE(hand);
    EXPECT_EQ(hand->parent, pool.get());
    // Above the view: its bottom at the camera's top.
    EXPECT_FLOAT_EQ(hand->y, -300);
    // The second frame's offset is taken off the target, so that this frame, not the picture's
    // corner, lands on x 1000.
    EXPECT_FLOAT_EQ(hand->x, 1000 - 70);
    EXPECT_FALSE(intro->Sleeve()->visible);  // nothing between the hand and the top yet

    pool->Update(1.2f);
    EXPECT_FALSE(intro->Holding());  // arrived: lets go and rises
    EXPECT_TRUE(intro->Running());
    EXPECT_FLOAT_EQ(hand->y, 800 - 200);
    // The hand's top is at 600 and the view's top at 0, so the gap of 600 takes twelve tiles. The
    // sleeve's y is relative to the hand, hence -600.
    intro->StretchSleeve(0);
    EXPECT_TRUE(intro->Sleeve()->visible);
    EXPECT_EQ(intro->Sleeve()->height, 600);  // twelve tiles of 50
    EXPECT_FLOAT_EQ(intro->Sleeve()->y, -600);
    // With the view's top at 590 the gap is 10, rounded up to a whole tile.
    intro->StretchSleeve(590);
    EXPECT_EQ(intro->Sleeve()->height, 50);  // one tile covers the last ten units

    pool->Update(1.1f);
    EXPECT_FALSE(intro->Running());
    EXPECT_FALSE(intro->Container());
    // One more short update gives the pool its chance to drop the finished hand before the
    // children are counted.
    pool->Update(0.01f);
    EXPECT_EQ(pool->children.Count(), 0);
}

// The scene while the hand brings the candy in: the level waits (no gravity, no rope), the hand moves on
// the scene's own update, and once the hand has left the level plays.
class HandIntroInScene : public QuennetHandIntroPlayTest {
protected:
    // Declared before the scene, so the backend is in place when the scene is made and outlives
    // it.
    testing::ScopedRecordingBackend backend;
    std::shared_ptr<GameScene> scene = std::make_shared<GameScene>();
    pugi::xml_document doc;

    // The theme is static and would otherwise carry over into the next test, which counts on the
    // classic look.
    void TearDown() override { MenuTheme::Value = MenuTheme::Classic; }

    // Starts a level whose only candy hangs on nothing, so it falls as soon as the level plays. A
    // test that wants another theme sets it before this call.
    void Start() {
        ASSERT_TRUE(doc.load_string(R"(<root><layer name="settings"><map width="853" height="480"/>
            <gameDesign ropePhysicsSpeed="1"/><candy x="200" y="100"/></layer></root>)"));
        ASSERT_TRUE(scene->BuildLevel(doc.document_element(), "maps/test.xml"));
        scene->Starter().StartLevel();
    }
    // Y grows downwards, so a fallen candy has a greater value.
    float CandyY() const { return scene->Bodies().candies[0]->WholeBody->Point->pos.Y; }
};

TEST_F(HandIntroInScene, TheLevelWaitsWhileTheHandBringsTheCandyAndPlaysOnceItHasLeft) {
    MenuTheme::Value = MenuTheme::Vantrel;
    Start();
    ASSERT_TRUE(scene->Starter().HandIntro() && scene->Starter().HandIntro()->Running());
    const float startY = CandyY();
    // The zero passed in does not stop the clock: the scene moves on by its own step, 60 of them
    // to about a second.
    for (int step = 0; step < 60; ++step) scene->Update(0);  // about 1 s: the hand still comes down
    EXPECT_TRUE((scene->Starter().HandIntro() && scene->Starter().HandIntro()->Holding()));
    EXPECT_FLOAT_EQ(CandyY(), startY);  // a free candy would have fallen
    // Stops as soon as the hand has left, so the height is read before a free candy has time to
    // fall. The bound ends the loop even if the hand stays.
    for (int step = 0; step < 90 && scene->Starter().HandIntro()->Running(); ++step) scene->Update(0);
    EXPECT_FALSE((scene->Starter().HandIntro() && scene->Starter().HandIntro()->Holding()));
    EXPECT_FLOAT_EQ(CandyY(), startY);  // let go, but the hand is still in view
    // Runs only if the hand was still in view when the loop above reached its bound.
    for (int step = 0; step < 120 && scene->Starter().HandIntro()->Running(); ++step) scene->Update(0);
    ASSERT_FALSE(scene->Starter().HandIntro()->Running());
    for (int step = 0; step < 10; ++step) scene->Update(0);
    EXPECT_GT(CandyY(), startY);
}

TEST_F(HandIntroInScene, InTheClassicLookTheCandyFallsAtOnce) {
    Start();
    // Holds both when there is no intro at all and when there is one that is not running.
    EXPECT_FALSE(scene->Starter().HandIntro() && scene->Starter().HandIntro()->Running());
    const float startY = CandyY();
    for (int step = 0; step < 10; ++step) scene->Update(0);
    EXPECT_GT(CandyY(), startY);
}

}  // namespace
}  // namespace corvx
