// A monster's night sleep: every transition of its phases with what each reports, the fall-asleep delay
// and the pulse (a negative step counts as nothing), the overlay rule, and the strict light distance.
#include <gtest/gtest.h>

#include "mechanisms/night/NightSleepState.h"

namespace corvx {
namespace {

using Phase = NightSleepState::Phase;
using Change = NightSleepState::Change;

// A state brought into `phase` the way play brings it there.
NightSleepState InPhase(Phase phase) {
    // Begins with a state that has observed nothing and drives it through its public calls, so the
    // tests start from phases that play can reach.
    NightSleepState state;
    switch (phase) {
        // It takes two lit observations: the first gives JustWoken, the second settles it to
        // Awake.
        case NightSleepState::Awake:
            state.ObserveAwake(true, 0, 0);
            state.ObserveAwake(true, 0, 0);
            break;
        case NightSleepState::JustWoken:
            state.ObserveAwake(true, 0, 0);
            break;
        case NightSleepState::FallingAsleep:
            state.ObserveAwake(false, 0.35f, 10);
            break;
        // Falling asleep needs an observation in the dark, then a pulse step longer than the
        // delay: 0.5 against 0.35.
        case NightSleepState::Asleep:
            state.ObserveAwake(false, 0.35f, 10);
            state.AdvancePulse(0.5f);
            break;
    }
    // Checks the helper itself, so that a wrong starting phase shows up here and not as a puzzling
    // failure in a test.
    EXPECT_EQ(state.CurrentPhase(), phase);
    return state;
}

// Two rows start from a fresh state; the other eight take each of the four phases through light
// and dark. For the fresh rows `from` serves the trace alone, as InPhase is not called. A first
// lit observation reports WokeUp, whereas a state already settled in Awake reports no change.
TEST(NightSleepState, EveryTransitionReportsWhatChanged) {
    struct Case {
        bool observed;
        Phase from;
        bool lit;
        Phase to;
        Change reported;
    };
    const Case cases[] = {
        {false, NightSleepState::Awake, true, NightSleepState::JustWoken, NightSleepState::WokeUp},
        {false, NightSleepState::Awake, false, NightSleepState::FallingAsleep,
         NightSleepState::BeganToFallAsleep},
        {true, NightSleepState::Awake, true, NightSleepState::Awake, NightSleepState::NoChange},
        {true, NightSleepState::Awake, false, NightSleepState::FallingAsleep,
         NightSleepState::BeganToFallAsleep},
        {true, NightSleepState::JustWoken, true, NightSleepState::Awake, NightSleepState::NoChange},
        {true, NightSleepState::JustWoken, false, NightSleepState::FallingAsleep,
         NightSleepState::BeganToFallAsleep},
        {true, NightSleepState::FallingAsleep, true, NightSleepState::JustWoken, NightSleepState::WokeUp},
        {true, NightSleepState::Asleep, true, NightSleepState::JustWoken, NightSleepState::WokeUp},
        {true, NightSleepState::FallingAsleep, false, NightSleepState::FallingAsleep,
         NightSleepState::NoChange},
        {true, NightSleepState::Asleep, false, NightSleepState::Asleep, NightSleepState::NoChange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "from " << c.from << (c.observed ? "" : " unobserved") << " lit " << c.lit);
        NightSleepState state = c.observed ? InPhase(c.from) : NightSleepState{};
        EXPECT_EQ(state.ObserveAwake(c.lit, 0.35f, 12), c.reported);
        EXPECT_EQ(state.CurrentPhase(), c.to);
        EXPECT_TRUE(state.Observed());
        // JustWoken counts as awake, FallingAsleep does not: a monster stops being awake as soon
        // as the dark is observed, before its delay has run out.
        EXPECT_EQ(state.IsAwake(), c.to == NightSleepState::Awake || c.to == NightSleepState::JustWoken);
    }
}

TEST(NightSleepState, FallingAsleepSetsTheDelayPivotAndTheFirstSnoreAndWakingClearsThem) {
    NightSleepState state;
    state.ObserveAwake(false, -2.0f, 42.5f);
    EXPECT_FLOAT_EQ(state.FallAsleepDelay(), 0);  // a negative delay counts as none
    EXPECT_FLOAT_EQ(state.SleepPivot(), 42.5f);
    EXPECT_FLOAT_EQ(state.PresentationTimer(), NightSleepState::FirstSnoreHead);
    // The delay was clamped to 0, so this first step already reaches Asleep and its whole 0.1 goes
    // to the pulse.
    state.AdvancePulse(0.1f);
    EXPECT_EQ(state.CurrentPhase(), NightSleepState::Asleep);
    EXPECT_FLOAT_EQ(state.PulseTime(), 0.1f);
    state.ObserveAwake(true, 0.35f, 0);
    EXPECT_FLOAT_EQ(state.PulseTime(), 0);
    EXPECT_FLOAT_EQ(state.SleepPivot(), 0);
    EXPECT_FLOAT_EQ(state.PresentationTimer(), 0);
}

// Traces one delay of 0.35: a step of 0.2 leaves 0.15, and the next 0.2 uses that up.
TEST(NightSleepState, ThePulseCountsTheDelayDownThenTheSleepUpAndIgnoresNegativeSteps) {
    NightSleepState state;
    state.ObserveAwake(false, 0.35f, 0);
    state.AdvancePulse(-1.0f);
    EXPECT_EQ(state.CurrentPhase(), NightSleepState::FallingAsleep);
    EXPECT_FLOAT_EQ(state.FallAsleepDelay(), 0.35f);
    EXPECT_FLOAT_EQ(state.PulseTime(), 0);
    state.AdvancePulse(0.2f);
    EXPECT_EQ(state.CurrentPhase(), NightSleepState::FallingAsleep);
    EXPECT_NEAR(state.FallAsleepDelay(), 0.15f, 1e-6);
    // The step that runs the delay out also counts toward the pulse.
    state.AdvancePulse(0.2f);
    EXPECT_EQ(state.CurrentPhase(), NightSleepState::Asleep);
    // The whole step of 0.2 is counted, not just the 0.05 left over after the delay.
    EXPECT_FLOAT_EQ(state.PulseTime(), 0.2f);
    state.AdvancePulse(0.5f);
    state.AdvancePulse(-3.0f);
    // 0.2 + 0.5 = 0.7; the step of -3 takes nothing away.
    EXPECT_FLOAT_EQ(state.PulseTime(), 0.7f);

    // A falling-asleep state whose delay is already 0 still moves on, even with a negative step.
    NightSleepState immediate;
    // Even with no delay the observation itself stops at FallingAsleep; it is AdvancePulse that
    // moves the state on to Asleep.
    immediate.ObserveAwake(false, 0, 0);
    immediate.AdvancePulse(-1.0f);
    EXPECT_EQ(immediate.CurrentPhase(), NightSleepState::Asleep);
    EXPECT_FLOAT_EQ(immediate.PulseTime(), 0);
}

// The second argument is the force, and the return value tells whether the visibility changed. A
// refused request and a repeated one therefore both give false. Hiding needs no force.
TEST(NightSleepState, TheOverlayShowsOnAnAwakeMonsterOnlyWhenForced) {
    NightSleepState awake = InPhase(NightSleepState::Awake);
    EXPECT_FALSE(awake.SetOverlayVisible(true, false));
    EXPECT_FALSE(awake.OverlayVisible());
    EXPECT_TRUE(awake.SetOverlayVisible(true, true));
    EXPECT_TRUE(awake.OverlayVisible());
    EXPECT_FALSE(awake.SetOverlayVisible(true, true));  // already shown
    EXPECT_TRUE(awake.SetOverlayVisible(false, false));

    NightSleepState asleep = InPhase(NightSleepState::Asleep);
    EXPECT_TRUE(asleep.SetOverlayVisible(true, false));
    // Starting the presentation after a meal hides the overlay shown just above and sets the
    // timer, with a negative time counted as 0.
    asleep.StartPostEatPresentation(-1);
    EXPECT_FALSE(asleep.OverlayVisible());
    EXPECT_FLOAT_EQ(asleep.PresentationTimer(), 0);
    asleep.StartPostEatPresentation(4);
    EXPECT_FLOAT_EQ(asleep.PresentationTimer(), 4);
    // Clearing keeps the phase.
    asleep.ClearPresentation();
    EXPECT_EQ(asleep.CurrentPhase(), NightSleepState::Asleep);
}

// The distance must be strictly less than the radius. For (6, 8) the squares add up to 100,
// exactly 10 squared, so it is dark; (6, 7.9) gives 98.41 and is lit. With a radius of 0 even the
// centre is dark, which is why a bulb without a radius lights nothing. The last case lies at
// distance 5 on the negative side.
TEST(LightProximity, TheRadiusItselfIsDark) {
    struct Case {
        float x, y, radius;
        bool lit;
    };
    for (const Case& c :
         {Case{0, 0, 10, true}, Case{9.99f, 0, 10, true}, Case{10, 0, 10, false}, Case{6, 8, 10, false},
          Case{6, 7.9f, 10, true}, Case{0, 0, 0, false}, Case{-3, -4, 5.01f, true}}) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " r " << c.radius);
        EXPECT_EQ(IsWithinLight(c.x, c.y, 0, 0, c.radius), c.lit);
    }
}

}  // namespace
}  // namespace corvx
