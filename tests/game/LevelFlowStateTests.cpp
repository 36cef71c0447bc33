// The level flow gate as one transition table, and the restart dim's timing at the scene's fixed step.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/GameViewDim.h"
#include "game/LevelFlowState.h"

namespace corvx {
namespace {

using Flow = LevelFlowState;

// Each table row puts a fresh gate into a dim phase and outcome, fires one event at it, then
// compares the returned bool and the state left behind. The later tests build their own gate and
// step it through Advance, or set its timer directly and read the overlay colour GameViewDim
// derives from it. No gate is shared, so cases can run in any order.
struct FlowCase {
    const char* name;
    int32_t phase;
    int32_t outcome;
    std::function<bool(Flow&)> event;
    bool accepted;
    int32_t phaseAfter;
    int32_t outcomeAfter;
};

bool Win(Flow& f) {
    return f.TryBeginWin();
}
bool Schedule(Flow& f) {
    return f.TryScheduleLoss();
}
bool Lose(Flow& f) {
    return f.TryBeginLoss();
}
bool Dim(Flow& f) {
    return f.TryBeginRestartDim();
}
bool Complete(Flow& f) {
    return f.CompleteWinTransition();
}
// Reset cannot be refused, so the wrapper returns true to fit the bool event signature and its row
// must say accepted.
bool DoReset(Flow& f) {
    f.Reset();
    return true;
}

class LevelFlowTransitions : public ::testing::TestWithParam<FlowCase> {};

// The starting state is written straight into the public fields, so a row can begin in a state
// without replaying the calls that lead there.
TEST_P(LevelFlowTransitions, MovesOnlyAlongTheTable) {
    const FlowCase& c = GetParam();
    Flow flow;
    flow.restartDimPhase = c.phase;
    // A running dim needs time left on its timer; 0.1 lies inside the 0.15 s half.
    flow.restartDimTimer = c.phase == Flow::NoDim ? 0.0f : 0.1f;
    flow.outcome = c.outcome;
    const float timerBefore = flow.restartDimTimer;

    EXPECT_EQ(c.event(flow), c.accepted);
    EXPECT_EQ(flow.restartDimPhase, c.phaseAfter);
    EXPECT_EQ(flow.outcome, c.outcomeAfter);
    // A refused event must leave the timer exactly as it was, hence the exact float compare.
    // Accepted events may change it, as Reset and a new dim do, so it is not checked for them.
    if (!c.accepted) {
        EXPECT_EQ(flow.restartDimTimer, timerBefore);
    }
}

constexpr int32_t N = Flow::NoDim, In = Flow::DimFadingIn, Out = Flow::DimFadingOut;

// Rows read name, phase and outcome before, event, accepted, phase and outcome after.
// RestartAfterLoss, for example, starts undimmed at outcome 3 and ends fading in at 5, while a
// restart during play keeps outcome 0. The name becomes the test suffix, so it must be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, LevelFlowTransitions,
    ::testing::Values(FlowCase{"WinWhilePlaying", N, 0, Win, true, N, 2},
                      FlowCase{"WinWhileDimFadesOut", Out, 0, Win, true, Out, 2},
                      FlowCase{"NoWinWhileDimFadesIn", In, 0, Win, false, In, 0},
                      FlowCase{"NoWinAfterScheduledLoss", N, 1, Win, false, N, 1},
                      FlowCase{"NoSecondWin", N, 2, Win, false, N, 2},
                      FlowCase{"ScheduleLossWhilePlaying", N, 0, Schedule, true, N, 1},
                      FlowCase{"NoScheduleWhileDimFadesIn", In, 0, Schedule, false, In, 0},
                      FlowCase{"NoScheduleAfterWin", N, 2, Schedule, false, N, 2},
                      FlowCase{"LossWhilePlaying", N, 0, Lose, true, N, 3},
                      FlowCase{"ScheduledLossBegins", N, 1, Lose, true, N, 3},
                      FlowCase{"LossWhileDimFadesOut", Out, 1, Lose, true, Out, 3},
                      FlowCase{"NoLossAfterWin", N, 2, Lose, false, N, 2},
                      FlowCase{"NoSecondLoss", N, 3, Lose, false, N, 3},
                      FlowCase{"NoLossWhileDimFadesIn", In, 0, Lose, false, In, 0},
                      FlowCase{"WinCompletes", N, 2, Complete, true, N, 4},
                      FlowCase{"WinDoesNotCompleteDuringDim", Out, 2, Complete, false, Out, 2},
                      FlowCase{"OnlyABegunWinCompletes", N, 0, Complete, false, N, 0},
                      FlowCase{"RestartAfterLoss", N, 3, Dim, true, In, 5},
                      FlowCase{"RestartWhilePlaying", N, 0, Dim, true, In, 0},
                      FlowCase{"NoSecondRestartFadingIn", In, 0, Dim, false, In, 0},
                      FlowCase{"NoSecondRestartFadingOut", Out, 3, Dim, false, Out, 3},
                      FlowCase{"ResetFromAnything", Out, 4, DoReset, true, N, 0}),
    [](const ::testing::TestParamInfo<FlowCase>& info) { return std::string(info.param.name); });

TEST(LevelFlowState, StartsPlayingWithoutDim) {
    Flow flow;
    EXPECT_EQ(flow.restartDimPhase, Flow::NoDim);
    EXPECT_EQ(flow.restartDimTimer, 0.0f);
    EXPECT_EQ(flow.outcome, Flow::Playing);
    EXPECT_TRUE(flow.CanTriggerOutcome());
    // With the gate in the same state, the argument alone turns the answer from yes to no.
    EXPECT_TRUE(flow.CanReactToCandy(false));
    EXPECT_FALSE(flow.CanReactToCandy(true));
}

TEST(LevelFlowState, AdvanceWithoutDimLeavesTheTimerAlone) {
    Flow flow;
    flow.restartDimTimer = 0.5f;  // stale value: no dim runs, so nothing may count it down
    EXPECT_EQ(flow.Advance(0.016f), Flow::AdvanceNothing);
    EXPECT_EQ(flow.restartDimTimer, 0.5f);
}

// A half lasts 0.15 s, and 0.15 / 0.016 is 9.375, so the tenth step is the one that crosses zero.
TEST(LevelFlowState, EachHalfOfTheDimLastsTenSteps) {
    Flow flow;
    ASSERT_TRUE(flow.TryBeginRestartDim());
    for (int step = 1; step <= 9; ++step) ASSERT_EQ(flow.Advance(0.016f), Flow::AdvanceNothing) << step;
    // Nine steps use 0.144 s, which leaves 0.006.
    EXPECT_NEAR(flow.restartDimTimer, 0.006f, 1e-5f);
    EXPECT_EQ(flow.Advance(0.016f), Flow::AdvanceReloadNow);
    EXPECT_EQ(flow.restartDimPhase, Flow::DimFadingOut);
    // The second half also needs ten steps because its timer restarts at the full 0.15. Carrying
    // over the 0.010 s overshoot would leave 0.14 and end it on the ninth step, failing this loop.
    for (int step = 1; step <= 9; ++step) ASSERT_EQ(flow.Advance(0.016f), Flow::AdvanceNothing) << step;
    EXPECT_EQ(flow.Advance(0.016f), Flow::AdvanceDimEnded);
    EXPECT_EQ(flow.restartDimPhase, Flow::NoDim);
}

TEST(LevelFlowState, LevelShownAtTheDimsMidpointCanBeWonWhileItFadesBack) {
    Flow flow;
    ASSERT_TRUE(flow.TryBeginLoss());
    ASSERT_TRUE(flow.TryBeginRestartDim());
    EXPECT_EQ(flow.outcome, Flow::RestartAfterLoss);
    // Steps through the fade-in until the reload is reported, which leaves the gate fading out.
    while (flow.Advance(0.016f) != Flow::AdvanceReloadNow) {
    }
    flow.outcome = Flow::Playing;  // what the level build writes, leaving the dim running
    // Both conditions matter here: the table refuses a win while the dim fades in, and also while
    // a loss outcome is still set.
    EXPECT_TRUE(flow.TryBeginWin());
    // Winning does not cut the dim short; the table shows that the win cannot complete until the
    // phase is back to NoDim.
    EXPECT_EQ(flow.restartDimPhase, Flow::DimFadingOut);
}

TEST(GameViewDim, WhiteFadingInThenBackOut) {
    Flow flow;
    EXPECT_FALSE(GameViewDim::Color(flow));
    ASSERT_TRUE(flow.TryBeginRestartDim());
    // At the first instant a colour already exists, only with zero alpha, unlike the empty result
    // without a dim.
    EXPECT_FLOAT_EQ(GameViewDim::Color(flow)->a, 0.0f);
    flow.restartDimTimer = 0.05f;
    const RGBAColor in = *GameViewDim::Color(flow);
    EXPECT_EQ(in.r, 1.0f);
    EXPECT_EQ(in.g, 1.0f);
    EXPECT_EQ(in.b, 1.0f);
    // Fading in, alpha is one minus the share of time left: 0.05 of 0.15 gives about 0.667.
    EXPECT_NEAR(in.a, 1.0f - 0.05f / 0.15f, 1e-5f);
    // Less than one step remains, so the next Advance crosses the midpoint.
    flow.restartDimTimer = 0.001f;
    ASSERT_EQ(flow.Advance(0.016f), Flow::AdvanceReloadNow);  // the second half starts fully covered
    EXPECT_FLOAT_EQ(GameViewDim::Color(flow)->a, 1.0f);
    flow.restartDimTimer = 0.05f;
    // Fading out, alpha is the share of time left itself, so the same 0.05 now gives about 0.333.
    EXPECT_NEAR(GameViewDim::Color(flow)->a, 0.05f / 0.15f, 1e-5f);
    flow.restartDimTimer = 0.0f;
    // The phase is still DimFadingOut, yet a spent timer is enough to yield no colour.
    EXPECT_FALSE(GameViewDim::Color(flow));
}

}  // namespace
}  // namespace corvx
