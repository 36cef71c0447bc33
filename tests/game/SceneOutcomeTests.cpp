// The level's course on its own: the loaded document, a win's result reported once and only once its
// transition completes, and the reset of a new level build that lets a running restart dim carry on.
#include <gtest/gtest.h>

#include <memory>

#include "game/SceneOutcome.h"

namespace corvx {
namespace {

LevelResult Result(int32_t stars) {
    return LevelResultCalculator::Calculate(stars, 12.5f);
}

TEST(SceneOutcome, ALoadedDocumentIsKeptWithItsName) {
    SceneOutcome outcome;
    auto document = std::make_shared<pugi::xml_document>();
    document->load_string("<root/>");
    outcome.Load(XmlContent(document), "maps/1_1.xml");
    EXPECT_TRUE(outcome.loadedLevel);
    EXPECT_EQ(outcome.loadedLevelName, "maps/1_1.xml");
    EXPECT_FALSE(outcome.levelBuilt);
    EXPECT_FALSE(outcome.restartWithDim);
}

TEST(SceneOutcome, AWinIsReportedOnceWithTheResultItBeganWith) {
    SceneOutcome outcome;
    EXPECT_FALSE(outcome.TakeWinReport()) << "nothing was won";
    ASSERT_TRUE(outcome.BeginWin(Result(3)));
    EXPECT_EQ(outcome.levelFlow.outcome, LevelFlowState::WinBegun);
    EXPECT_FALSE(outcome.BeginWin(Result(1))) << "a level is won once";
    const std::optional<LevelResult> report = outcome.TakeWinReport();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->stars, 3);
    EXPECT_EQ(report->score, Result(3).score);
    EXPECT_EQ(outcome.levelFlow.outcome, LevelFlowState::WinComplete);
    EXPECT_FALSE(outcome.TakeWinReport()) << "and reported once";
}

TEST(SceneOutcome, ALostLevelHasNoWinToReport) {
    SceneOutcome outcome;
    ASSERT_TRUE(outcome.levelFlow.TryBeginLoss());
    EXPECT_FALSE(outcome.BeginWin(Result(3)));
    EXPECT_FALSE(outcome.TakeWinReport());
}

TEST(SceneOutcome, ANewBuildForgetsTheWaitingWinButNotTheRunningDim) {
    SceneOutcome outcome;
    ASSERT_TRUE(outcome.BeginWin(Result(2)));
    outcome.levelFlow.restartDimPhase = LevelFlowState::DimFadingOut;
    outcome.ResetForBuild();
    EXPECT_EQ(outcome.levelFlow.outcome, LevelFlowState::Playing);
    EXPECT_EQ(outcome.levelFlow.restartDimPhase, LevelFlowState::DimFadingOut);
    // The old win's result does not come back with the next one's transition.
    outcome.levelFlow.restartDimPhase = LevelFlowState::NoDim;
    outcome.levelFlow.outcome = LevelFlowState::WinBegun;
    EXPECT_FALSE(outcome.TakeWinReport());
}

}  // namespace
}  // namespace corvx
