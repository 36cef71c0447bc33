// Score of a won level, its rich-presence form and the monster's feeding and idle state machines.
#include <gtest/gtest.h>

#include "game/LevelResult.h"
#include "game/TargetStates.h"

namespace corvx {
namespace {

// Checks level scoring with a table of examples, then walks the feeding and idle states through
// short call sequences. Feeding moves from closed to open to chewing to asleep, with a timer that
// can close the mouth again, while idle runs countdowns that are advanced first and consumed once
// due. Both refuse calls that come out of turn by returning false, and the tests check those
// refusals beside the accepted calls.
struct ScoreCase {
    int32_t stars;
    float seconds;
    int32_t starBonus;
    float timeBonus;
    int32_t score;
};

class LevelScore : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(LevelScore, AddsStarAndTimeBonusRoundedUp) {
    const ScoreCase& c = GetParam();
    const LevelResult result = LevelResultCalculator::Calculate(c.stars, c.seconds);
    EXPECT_EQ(result.stars, c.stars);
    EXPECT_EQ(result.seconds, c.seconds);
    EXPECT_EQ(result.starBonus, c.starBonus);
    // The bonus comes from float seconds, and 29.99 has no exact float form, so a small tolerance
    // is needed; the final score is compared exactly.
    EXPECT_NEAR(result.timeBonus, c.timeBonus, 0.01f);
    EXPECT_EQ(result.score, c.score);
}

// The rows fit 1000 per star plus 100 for each second under 30: 12.5 s leaves 17.5 s, so 1750 and
// a total of 4750. From 30 s on the time bonus stays at zero rather than going negative, as the 45
// s row shows.
INSTANTIATE_TEST_SUITE_P(Examples, LevelScore,
                         ::testing::Values(ScoreCase{3, 12.5f, 3000, 1750.0f, 4750},
                                           ScoreCase{2, 29.99f, 2000, 1.0f, 2001},
                                           ScoreCase{0, 0.0f, 0, 3000.0f, 3000},
                                           ScoreCase{3, 45.0f, 3000, 0.0f, 3000},
                                           ScoreCase{1, 30.0f, 1000, 0.0f, 1000}));

TEST(LevelResultRpcPayload, TruncatesTheSeconds) {
    const LevelResult result = LevelResultCalculator::Calculate(2, 12.9f);
    // The fields are stars, score and whole seconds; 12.9 becomes 12, where rounding would give
    // 13.
    EXPECT_EQ(LevelResultRpcPayload::From(result), (LevelResultRpcPayload{2, result.score, 12}));
}

TEST(TargetFeedingState, MouthStaysOpenWhileACandyIsNearThenCloses) {
    TargetFeedingState feeding;
    ASSERT_TRUE(feeding.TryOpenMouth(0.032f));
    // The refused call must not touch the timer either: had it set 1.0, the two steps below would
    // leave 0.968 instead of triggering a reopen.
    EXPECT_FALSE(feeding.TryOpenMouth(1.0f));
    // Takes the timer from 0.032 to 0.016, so the mouth stays open on time alone.
    EXPECT_FALSE(feeding.AdvanceMouthClose(0.016f, true, 1.0f));
    EXPECT_FALSE(feeding.AdvanceMouthClose(0.016f, true, 1.0f));  // timer ran out: reopened for 1 s
    EXPECT_EQ(feeding.Phase(), TargetFeedingState::MouthOpen);
    EXPECT_FLOAT_EQ(feeding.MouthTimer(), 1.0f);
    EXPECT_FALSE(feeding.AdvanceMouthClose(-5.0f, false, 1.0f));  // a negative delta never lengthens
    EXPECT_FLOAT_EQ(feeding.MouthTimer(), 1.0f);
    // The delta equals the time left, so reaching exactly zero counts as run out, and with no
    // candy near the mouth closes.
    EXPECT_TRUE(feeding.AdvanceMouthClose(1.0f, false, 1.0f));
    EXPECT_EQ(feeding.Phase(), TargetFeedingState::Closed);
}

TEST(TargetFeedingState, NegativeReopenRestartsAtZeroAndClosesNextTime) {
    TargetFeedingState feeding;
    feeding.TryOpenMouth(0.01f);
    // The 0.01 s timer runs out with a candy near, so the mouth reopens, but the negative duration
    // is raised to zero. It remains open until the next call finds no candy.
    EXPECT_FALSE(feeding.AdvanceMouthClose(0.016f, true, -3.0f));
    EXPECT_EQ(feeding.MouthTimer(), 0.0f);
    EXPECT_TRUE(feeding.AdvanceMouthClose(0.016f, false, 1.0f));
}

TEST(TargetFeedingState, ChewingAndSleepOnlyFollowTheirPhases) {
    TargetFeedingState feeding;
    EXPECT_FALSE(feeding.TryBeginChewing());
    EXPECT_FALSE(feeding.TryFallAsleep());
    feeding.TryOpenMouth(1.0f);
    EXPECT_TRUE(feeding.TryBeginChewing());
    EXPECT_TRUE(feeding.IsFed());
    EXPECT_FALSE(feeding.TryOpenMouth(1.0f));
    // Once chewing, the mouth timer no longer matters: even a 5 s delta cannot close the mouth and
    // undo the feeding.
    EXPECT_FALSE(feeding.AdvanceMouthClose(5.0f, false, 1.0f));
    EXPECT_EQ(feeding.Phase(), TargetFeedingState::Chewing);
    EXPECT_TRUE(feeding.TryFallAsleep());
    // Sleep still counts as fed, so IsFed covers both phases after the mouth.
    EXPECT_TRUE(feeding.IsFed());
    EXPECT_FALSE(feeding.TryFallAsleep());
}

TEST(TargetIdleState, BlinksEveryThirdCycleAndClampsNegativeCounts) {
    // The blink countdown starts at 3 and the idle one at -4, which is stored as 0 and so is due
    // on the first advance.
    TargetIdleState idle(3, -4);
    EXPECT_EQ(idle.IdleCountdown(), 0);
    auto cadence = idle.AdvanceCadence();
    EXPECT_FALSE(cadence.blinkDue);
    EXPECT_TRUE(cadence.idleDue);
    // Only one of three cycles has passed, so there is no blink to consume and the countdown is
    // not refilled.
    EXPECT_FALSE(idle.ConsumeBlink(3));
    idle.AdvanceCadence();
    cadence = idle.AdvanceCadence();
    EXPECT_TRUE(cadence.blinkDue);
    // The third advance made the blink due; consuming it refills the countdown with the argument.
    EXPECT_TRUE(idle.ConsumeBlink(3));
    EXPECT_EQ(idle.BlinkCountdown(), 3);
    // The refill is clamped like the constructor argument, so -1 also becomes 0.
    EXPECT_TRUE(idle.ConsumeIdle(-1));
    EXPECT_EQ(idle.IdleCountdown(), 0);
}

TEST(TargetIdleState, OneChatAtATime) {
    TargetIdleState idle(3, 5);
    int32_t value = 99;
    EXPECT_FALSE(idle.TryConsumeChat(value));
    // A failed consume still writes its output, replacing 99 with 0, so callers must check the
    // return value and not the number.
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(idle.TryScheduleChat(7));
    EXPECT_FALSE(idle.TryScheduleChat(8));
    EXPECT_TRUE(idle.TryConsumeChat(value));
    // The refused 8 did not overwrite the pending 7, and consuming it empties the slot for the
    // next chat.
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(idle.TryConsumeChat(value));
}

TEST(TargetContext, StartsAwakeAtScaleOne) {
    // The two arguments reach the idle state as its blink and idle countdowns, in that order.
    TargetContext target(3, 12);
    EXPECT_TRUE(target.IsAwake());
    EXPECT_EQ(target.scaleX, 1.0f);
    EXPECT_EQ(target.scaleY, 1.0f);
    EXPECT_EQ(target.Feeding().Phase(), TargetFeedingState::Closed);
    EXPECT_EQ(target.idle.BlinkCountdown(), 3);
    EXPECT_EQ(target.idle.IdleCountdown(), 12);
}

}  // namespace
}  // namespace corvx
