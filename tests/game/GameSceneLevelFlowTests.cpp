// Starting a level in the scene: a loaded document is built at once or behind the restart dim, whose
// midpoint rebuilds the level and drops the scene's pending delayed calls.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/GameScene.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"

namespace corvx {
namespace {

// The content shares ownership of the document, so it stays valid after this function returns. A
// parse error is reported with EXPECT because ASSERT cannot be used in a function that returns a
// value.
XmlContent Level(const std::string& text) {
    auto doc = std::make_shared<pugi::xml_document>();
    EXPECT_TRUE(doc->load_string(text.c_str()));
    return XmlContent(doc);
}

const char* const kLevel =
    R"(<root><layer name="settings"><map width="400" height="300"/><candy x="10" y="20"/></layer></root>)";

class GameSceneLevelFlow : public ::testing::Test {
protected:
    void TearDown() override {
        // Building a level sets both of these process-wide states, so they are put back for the
        // next test.
        ActivePhysicsConstants::Reset();
        Bungee::Reset();
    }
    std::shared_ptr<GameScene> scene = std::make_shared<GameScene>();
};

TEST_F(GameSceneLevelFlow, ALoadedLevelIsBuiltAtOnceWithoutTheDim) {
    scene->XmlLoaderFinishedWithfromwithSuccess(Level(kLevel), "maps/1_1.xml", true);
    EXPECT_TRUE(scene->Outcome().levelBuilt);
    ASSERT_EQ(scene->Bodies().candies.size(), 1u);
    // The map of 400 units is 1200 wide in the world and is centred in 2560, which leaves 680 on
    // the left: 10 * 3 + 680 = 710.
    EXPECT_FLOAT_EQ(scene->Bodies().candies[0]->WholeBody->Point->pos.X, 710);
    EXPECT_EQ(scene->Outcome().levelFlow.restartDimPhase, LevelFlowState::NoDim);
}

TEST_F(GameSceneLevelFlow, WithTheDimTheLevelIsRebuiltAtItsMidpointAndPendingCallsAreDropped) {
    scene->XmlLoaderFinishedWithfromwithSuccess(Level(kLevel), "maps/1_1.xml", true);
    // The moved position serves as a marker: 1 means the old level still stands, 710 that it was
    // built again.
    scene->Bodies().candies[0]->WholeBody->Point->pos = {1, 1};  // the candy moved while playing
    bool called = false;
    // The delay of 5 seconds is far longer than the ten short steps below, so the call is still
    // pending when the level is rebuilt.
    scene->dispatcher->CallObjectSelectorParamafterDelay(
        [&](const DelayedDispatcher::DispatchParam&) { called = true; }, {}, 5.0f);
    // With this flag set, the next load starts the dim instead of building at once.
    scene->Outcome().restartWithDim = true;
    scene->XmlLoaderFinishedWithfromwithSuccess(Level(kLevel), "maps/1_1.xml", true);
    EXPECT_EQ(scene->Outcome().levelFlow.restartDimPhase, LevelFlowState::DimFadingIn);
    // Nine steps make 0.144 seconds and stay short of the midpoint; the tenth, at 0.16, reaches it
    // and is the one that returns true.
    for (int step = 1; step <= 9; ++step) ASSERT_FALSE(scene->AdvanceRestartFlow(0.016f)) << step;
    EXPECT_FLOAT_EQ(scene->Bodies().candies[0]->WholeBody->Point->pos.X,
                    1);  // not rebuilt before the midpoint
    EXPECT_TRUE(scene->AdvanceRestartFlow(0.016f));
    EXPECT_FLOAT_EQ(scene->Bodies().candies[0]->WholeBody->Point->pos.X, 710);
    EXPECT_EQ(scene->dispatcher->PendingCount(), 1);  // only the new level's candy blink
    // Ten seconds would have been enough for the call with the delay of 5, had it survived the
    // rebuild.
    scene->dispatcher->Update(10.0f);
    EXPECT_FALSE(called);
}

TEST_F(GameSceneLevelFlow, TheLevelRebuiltAfterALossPlaysAgainWhileTheDimFadesBack) {
    scene->XmlLoaderFinishedWithfromwithSuccess(Level(kLevel), "maps/1_1.xml", true);
    // The loss has to begin before the dim, because the dim then turns the outcome into a restart
    // after a loss.
    ASSERT_TRUE(scene->Outcome().levelFlow.TryBeginLoss());
    ASSERT_TRUE(scene->Outcome().levelFlow.TryBeginRestartDim());
    EXPECT_EQ(scene->Outcome().levelFlow.outcome, LevelFlowState::RestartAfterLoss);
    // This runs up to the midpoint, where the call returns true for the first time.
    while (!scene->AdvanceRestartFlow(0.016f)) {
    }
    EXPECT_EQ(scene->Outcome().levelFlow.outcome, LevelFlowState::Playing);
    EXPECT_EQ(scene->Outcome().levelFlow.restartDimPhase, LevelFlowState::DimFadingOut);
    // A win can begin while the dim is still fading out; the flow does not wait for the fade to
    // end.
    EXPECT_TRUE(scene->Outcome().levelFlow.TryBeginWin());
}

TEST_F(GameSceneLevelFlow, AFailedLoadIsHandedOnAndRefusedByTheBuild) {
    // The failed load still goes through the same entry point, with empty content, and the build
    // turns it down without making a candy.
    scene->XmlLoaderFinishedWithfromwithSuccess(XmlContent(), "maps/9_9.xml", false);
    EXPECT_FALSE(scene->Outcome().levelBuilt);
    EXPECT_TRUE(scene->Bodies().candies.empty());
}

TEST(GameSceneMapName, ResolvesToTheFileNameOrKeepsTheCurrentOne) {
    EXPECT_EQ(SceneOutcome::ResolveMapName("maps/1_2.xml", "1_1.xml"), "1_2.xml");
    // Backslashes separate folders as slashes do, so a Windows path gives its file name as well.
    EXPECT_EQ(SceneOutcome::ResolveMapName("C:\\levels\\mine.xml", "1_1.xml"), "mine.xml");
    EXPECT_EQ(SceneOutcome::ResolveMapName("mine.xml", "1_1.xml"), "mine.xml");
    // A blank name and a map picker address name no file, so the current map name is kept.
    EXPECT_EQ(SceneOutcome::ResolveMapName("  ", "1_1.xml"), "1_1.xml");
    EXPECT_EQ(SceneOutcome::ResolveMapName("mappicker://next", "1_1.xml"), "1_1.xml");
}

}  // namespace
}  // namespace corvx
