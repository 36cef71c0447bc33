// The classic monster: the factory's choice, the sheets' sequences and their follow-ups, the paused
// mouth, blink, the January hat, the random idle variations, the "Z" cycle and the greeting directions.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "presentation/AtlasSheets.h"
#include "presentation/CharAnimationLayer.h"
#include "presentation/CharAnimations.h"
#include "presentation/ChatGreeting.h"
#include "presentation/OriginalTargetAnimationBackend.h"
#include "presentation/TargetAnimationBackendFactory.h"
#include "visual/ITimelineDelegate.h"
#include "visual/Timeline.h"

namespace corvx {
namespace {

using S = TargetAnimationState;

// Names the expected pair inside the EXPECT macros, where the comma of a bare braced list would
// split the macro's arguments.
std::pair<std::string, int> Shown(const std::string& sheet, int timeline) {
    return {sheet, timeline};
}

// The fields stand in the order of the backend's constructor parameters. Tests name only the flags
// they need, and designated initializers must keep this order too. With no flag set it is the
// plain monster.
struct Flags {
    bool sleep = false;
    bool xmas = false;
    bool hat = false;
    bool hatGreeting = false;
    bool vantrel = false;
};

// Stands in for the monster's owner and counts the key frames reported to it.
class CountingDelegate : public ITimelineDelegate {
public:
    void TimelinereachedKeyFramewithIndex(Timeline*, const KeyFrame&, int) override { ++keyFrames; }
    void TimelineFinished(Timeline*) override {}
    int keyFrames = 0;
};

// The monster sheets are registered in SetUp, before a test can build a monster with Make(). Time
// moves only through Run(), and Showing() then tells which sheet and timeline are on screen.
class ClassicMonster : public ::testing::Test {
protected:
    void SetUp() override { sheets.AddMonsterSheets(); }

    // A backend is ready for use only after Initialize(), which also hands it the counting owner.
    std::shared_ptr<OriginalTargetAnimationBackend> Make(Flags f = {}) {
        auto made = std::make_shared<OriginalTargetAnimationBackend>(f.sleep, f.xmas, f.hat, f.hatGreeting,
                                                                     f.vantrel);
        made->Initialize(owner);
        return made;
    }
    // Advances in steps of 10 ms, like a running game, so that follow-ups start in the middle of a
    // run. The added 0.5 rounds to the nearest step: a product just below a whole number would
    // otherwise lose one. 1.25 seconds makes 125 steps.
    static void Run(OriginalTargetAnimationBackend& monster, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 100 + 0.5f); ++i) monster.Animations->Update(0.01f);
    }
    // The sheet on screen and its timeline: the main sheet while it is opaque, else the one shown layer.
    static std::pair<std::string, int> Showing(OriginalTargetAnimationBackend& monster) {
        CharAnimations& a = *monster.Animations;
        // While a layer plays, the main sheet is turned transparent rather than hidden, so its
        // alpha is the test here and not its visible flag.
        if (a.color.a > 0) return {CharAnimations::MainSheet, a.currentTimelineId};
        for (const char* sheet :
             {"char_animations2", "char_animations3", "char_animations_sleeping", "char_greeting_xmas",
              "char_idle_xmas", "char_animations_hollin", "char_animations_vantrel"}) {
            // Sheets whose flag is off were not loaded, and GetLayer returns null for them.
            const auto layer = a.GetLayer(sheet);
            if (layer && layer->visible) return {sheet, layer->currentTimelineId};
        }
        // A value that no sequence expects, so a monster that shows nothing fails the comparison
        // with a clear message.
        return {"nothing", -1};
    }

    testing::AtlasSheets sheets;
    std::shared_ptr<CountingDelegate> owner = std::make_shared<CountingDelegate>();
};

// ---- The factory

struct SkinCase {
    int32_t targetType, skins, selected, expected;
};

TEST(TargetAnimationBackendFactory, TargetTypeForcesASkinOnlyWithinTheRegisteredOnes) {
    // Types 1 to skins + 1 force skin targetType - 1, and others leave the selected one: with
    // three skins, 4 gives 3 but 5 gives the selected 2. The extreme values check the arithmetic.
    // With INT_MAX skins, skins + 1 would overflow, and so would INT_MIN - 1.
    const SkinCase cases[] = {
        {0, 0, 0, 0},  {1, 0, 0, 0},       {2, 0, 0, 0},       {0, 3, 2, 2},
        {1, 3, 2, 0},  {2, 3, 0, 1},       {4, 3, 0, 3},       {5, 3, 2, 2},
        {-1, 3, 2, 2}, {INT_MAX, 3, 1, 1}, {INT_MIN, 3, 1, 1}, {INT_MAX, INT_MAX, 0, INT_MAX - 1},
    };
    for (const SkinCase& c : cases)
        EXPECT_EQ(TargetAnimationBackendFactory::ResolveSkinIndex(c.targetType, c.skins, c.selected),
                  c.expected)
            << c.targetType << " with " << c.skins << " skins, selected " << c.selected;
}

// No skin manifest is written here, so type 2, which would force the first skin, also ends at the
// classic monster.
TEST_F(ClassicMonster, TheFactoryBuildsTheClassicMonsterWithItsFlags) {
    for (const int32_t targetType : {0, 1, 2, 9}) {
        const auto backend =
            TargetAnimationBackendFactory::CreateForTarget(targetType, true, false, true, true, false);
        // The cast gives null for another kind of backend, and the ASSERT then stops the test
        // before the flags are read.
        const auto classic = std::dynamic_pointer_cast<OriginalTargetAnimationBackend>(backend);
        ASSERT_NE(classic, nullptr) << targetType;
        EXPECT_TRUE(classic->SleepEnabled);
        EXPECT_TRUE(classic->HatGreetingPending);
        EXPECT_EQ(backend->Element(), classic->Animations);
    }
}

// ---- Sequences and follow-ups

TEST_F(ClassicMonster, OnlyTheSheetsOfItsFlagsAreLoaded) {
    // Two layers belong to every classic monster. Sleep, Christmas greeting, Christmas idle, hat
    // and Vantrel sheets bring the number to seven, the same seven that Showing() looks through.
    EXPECT_EQ(Make()->Animations->Layers().size(), 2u);
    EXPECT_EQ(Make({true, true, true, true, true})->Animations->Layers().size(), 7u);
    const auto plain = Make();
    EXPECT_EQ(plain->ZzzOverlayFirst, nullptr);
    EXPECT_EQ(plain->Hat, nullptr);
    EXPECT_EQ(plain->Animations->GetAnimation("char_animations_sleeping"), nullptr);
}

TEST_F(ClassicMonster, EachSequenceHandsOverToItsFollowUp) {
    struct Case {
        const char* name;
        Flags flags;
        std::function<void(OriginalTargetAnimationBackend&)> start;
        float seconds;
        std::pair<std::string, int> during;
        std::pair<std::string, int> after;
    };
    // The state is captured by value because the returned function is called later from the table,
    // when the parameter is gone.
    const auto play = [](S state) { return [state](OriginalTargetAnimationBackend& m) { m.Play(state); }; };
    // Replaces the random choice by a fixed position in the list of candidates. Positions 0 and 1
    // are the plain variations, so seasonal ones start at 2.
    const auto pick = [](int index) {
        return [index](OriginalTargetAnimationBackend& m) {
            m.PlayRandomIdleVariant([index](int, int) { return index; });
        };
    };
    // Where "during" and "after" are equal, as for sad and sleeping, the sequence has no follow-up
    // and must stay on its own sheet. Closing an empty mouth takes two rows, since its follow-up
    // on char_animations2 has a follow-up of its own.
    const Case cases[] = {
        {"chewing", {}, play(S::Chewing), 0.2f, {"char_animations", 6}, {"char_animations", 9}},
        {"idle one", {}, play(S::IdleVariationOne), 1.25f, {"char_animations", 1}, {"char_animations", 0}},
        {"idle two", {}, play(S::IdleVariationTwo), 1.6f, {"char_animations", 2}, {"char_animations", 0}},
        {"excited", {}, play(S::Excited), 1.0f, {"char_animations2", 3}, {"char_animations", 0}},
        {"greeting", {}, play(S::Greeting), 1.5f, {"char_animations2", 10}, {"char_animations", 0}},
        {"empty close", {}, play(S::MouthClosing), 0.2f, {"char_animations", 8}, {"char_animations2", 4}},
        {"after empty close",
         {},
         [](auto& m) { m.Animations->PlayAnimationtimeline("char_animations2", 4); },
         1.35f,
         {"char_animations2", 4},
         {"char_animations", 0}},
        {"xmas greeting",
         {.xmas = true},
         play(S::Greeting),
         1.7f,
         {"char_greeting_xmas", 11},
         {"char_animations", 0}},
        {"xmas idle a", {.xmas = true}, pick(2), 1.55f, {"char_idle_xmas", 12}, {"char_animations", 0}},
        {"xmas idle b", {.xmas = true}, pick(3), 1.55f, {"char_idle_xmas", 13}, {"char_animations", 0}},
        {"vantrel idle",
         {.vantrel = true},
         pick(2),
         1.2f,
         {"char_animations_vantrel", 16},
         {"char_animations", 0}},
        {"vantrel tap",
         {.vantrel = true},
         [](auto& m) { m.PlayVantrelTapIdle(); },
         1.5f,
         {"char_animations_vantrel", 17},
         {"char_animations", 0}},
        {"sad", {}, play(S::Sad), 0.65f, {"char_animations3", 5}, {"char_animations3", 5}},
        {"sleeping",
         {.sleep = true},
         play(S::Sleeping),
         0.35f,
         {"char_animations_sleeping", 15},
         {"char_animations_sleeping", 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto monster = Make(c.flags);
        c.start(*monster);
        // Stops 20 ms before the nominal end. The next run of 100 ms passes it by 80 ms, which
        // leaves room for frame times that do not fall on whole steps.
        Run(*monster, c.seconds - 0.02f);
        EXPECT_EQ(Showing(*monster), c.during);
        Run(*monster, 0.1f);
        EXPECT_EQ(Showing(*monster), c.after);
        // Whatever shows, the main element stays shown and updated: its layers are its children.
        EXPECT_TRUE(monster->Animations->visible);
        EXPECT_TRUE(monster->Animations->updateable);
    }
}

// Opening has no follow-up. After a second the timeline has stopped, but its number and last frame
// stay, and the next Play() carries on from there: chewing passes through timeline 6 into 9 as
// usual.
TEST_F(ClassicMonster, TheMouthStaysOpenOnItsLastFrameUntilAnotherStatePlays) {
    const auto monster = Make();
    monster->Play(S::MouthOpening);
    Run(*monster, 1.0f);
    EXPECT_EQ(monster->Animations->currentTimelineId, 7);
    EXPECT_NE(monster->Animations->currentTimeline->state, Timeline::PLAYING);
    EXPECT_EQ(monster->Animations->quadToDraw, 27);
    monster->Play(S::Chewing);
    Run(*monster, 0.3f);
    EXPECT_EQ(Showing(*monster), Shown("char_animations", 9));
}

TEST_F(ClassicMonster, TheIdleLoopTellsItsOwnerOfEveryFrame) {
    const auto monster = Make();
    EXPECT_TRUE(monster->IsPlaying(S::IdleLoop));
    // Building the monster may already have reported frames, so only the difference is checked.
    const int before = owner->keyFrames;
    Run(*monster, 0.5f);
    EXPECT_GE(owner->keyFrames - before, 9);
    monster->Play(S::Excited);
    EXPECT_FALSE(monster->IsPlaying(S::IdleLoop));
    // IsPlaying gives false for Excited even right after it was started, so it cannot be used to
    // ask whether that sequence is on screen.
    EXPECT_FALSE(monster->IsPlaying(S::Excited));
}

TEST_F(ClassicMonster, StatesWithoutAClassicAnimationChangeNothing) {
    const auto monster = Make();
    // Moves the idle loop past its first frame. A state that wrongly restarted the loop would then
    // show up as a changed quad, as no time passes inside the loop below.
    Run(*monster, 0.12f);
    const int quad = monster->Animations->quadToDraw;
    // Sleeping is in the list because this monster was made without the sleep flag, and 99 is a
    // state that does not exist.
    for (S state : {S::IdleVariationThree, S::IdleToSleep, S::GreetLeft, S::GreetRight, S::GreetUp,
                    S::GreetDown, S::Sleeping, static_cast<S>(99)}) {
        monster->Play(state);
        EXPECT_EQ(Showing(*monster), Shown("char_animations", 0));
        EXPECT_EQ(monster->Animations->quadToDraw, quad);
    }
    EXPECT_FALSE(monster->IsPlaying(S::Sleeping));
    EXPECT_FLOAT_EQ(monster->GetSleepPulseDelaySeconds(), 0.35f);
}

TEST_F(ClassicMonster, ABlinkShowsTwoFramesAndHidesItself) {
    const auto monster = Make();
    auto& blink = *monster->BlinkAnimation;
    // The blink is a child of the main element, so Run() advances it together with the monster.
    EXPECT_EQ(blink.parent, monster->Animations.get());
    EXPECT_FALSE(blink.visible);
    // The caller has to show the blink before starting its timeline. Hiding it again is done by
    // the timeline at its end.
    blink.visible = true;
    blink.PlayTimeline(0);
    EXPECT_EQ(blink.quadToDraw, 41);
    Run(*monster, 0.06f);
    EXPECT_TRUE(blink.visible);
    Run(*monster, 0.06f);
    // After 0.12 s the second frame is still set, but the blink is already hidden.
    EXPECT_EQ(blink.quadToDraw, 42);
    EXPECT_FALSE(blink.visible);
}

// ---- Random idle variations

TEST_F(ClassicMonster, RandomIdleVariationsOfferWhatTheSeasonAndThemeAllow) {
    // Two plain variations are always there. Christmas adds two, but not while the hat is on, and
    // the Vantrel theme adds two more, so both together make six.
    const std::pair<Flags, int> cases[] = {
        {{}, 2},
        {{.xmas = true}, 4},
        {{.xmas = true, .hat = true}, 2},
        {{.vantrel = true}, 4},
        {{.xmas = true, .vantrel = true}, 6},
    };
    for (const auto& [flags, count] : cases) {
        const auto monster = Make(flags);
        int maximum = -1;
        // Both bounds are inclusive: with four candidates the picker is asked for a number from 0
        // to 3. Returning 0 takes the first plain variation, timeline 1.
        monster->PlayRandomIdleVariant([&](int low, int high) {
            EXPECT_EQ(low, 0);
            maximum = high;
            return 0;
        });
        EXPECT_EQ(maximum, count - 1);
        EXPECT_EQ(Showing(*monster), Shown("char_animations", 1));
    }
    const auto monster = Make();
    monster->PlayRandomIdleVariant([](int, int) { return 7; });  // clamped to the last candidate
    EXPECT_EQ(Showing(*monster), Shown("char_animations", 2));
    // A negative answer is raised to the first candidate, so a faulty picker cannot reach outside
    // the list.
    monster->PlayRandomIdleVariant([](int, int) { return -3; });
    EXPECT_EQ(Showing(*monster), Shown("char_animations", 1));
}

// ---- The January hat

TEST_F(ClassicMonster, TheHatWaitsForItsGreetingAndComesBackAfterIt) {
    // While its greeting is pending, the separate hat stays hidden, because the greeting sheet is
    // already on screen, standing on its first frame.
    const auto monster = Make({.hat = true, .hatGreeting = true});
    ASSERT_NE(monster->Hat, nullptr);
    EXPECT_EQ(monster->Hat->quadToDraw, 39);
    EXPECT_FALSE(monster->Hat->visible);
    const auto layer = monster->Animations->GetLayer("char_animations_hollin");
    EXPECT_TRUE(layer->visible);
    EXPECT_EQ(layer->currentTimelineId, -1);  // its first frame stands still
    // Half a second must not move the sheet: it waits for Play(Greeting) and does not start by
    // itself.
    Run(*monster, 0.5f);
    EXPECT_EQ(layer->quadToDraw, 0);

    monster->Play(S::Greeting);
    // The flag is set as soon as the greeting starts, not when it ends.
    EXPECT_TRUE(monster->HatGreetingPlayed);
    // 39 / 24 + 0.05 is 1.675 s, just past the end of the hat greeting. Only then do the idle loop
    // and the separate hat take over.
    Run(*monster, 39.0f / 24.0f + 0.05f);
    EXPECT_TRUE(monster->Hat->visible);
    EXPECT_EQ(Showing(*monster), Shown("char_animations", 0));

    monster->Hat->visible = false;  // e.g. hidden by the scene while another sheet played
    // Brings the hat back once the main sheet is on screen again, so a scene that hid it does not
    // have to remember that.
    monster->UpdateAdditionalOverlays();
    EXPECT_TRUE(monster->Hat->visible);
}

TEST_F(ClassicMonster, WithoutAPendingGreetingTheHatShowsAtOnce) {
    const auto monster = Make({.hat = true});
    EXPECT_TRUE(monster->Hat->visible);
    EXPECT_EQ(Showing(*monster), Shown("char_animations", 0));
}

// ---- The "Z"s

TEST_F(ClassicMonster, TheSecondZFollowsTheFirstByItsHiddenPhase) {
    // Each "Z" has its own phase and time. Phases 0 to 3 are visible and 4 is hidden. The first
    // starts in phase 0 and the second in 4, so the hidden phase is what delays the second one.
    const auto monster = Make({.sleep = true});
    auto& m = *monster;
    m.SetSleepOverlayVisible(true);
    const auto advance = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 100 + 0.5f); ++i) {
            // The static method changes phase and time through references, so the test can step
            // both cycles directly, without updating the monster.
            OriginalTargetAnimationBackend::AdvanceZzzState(*m.ZzzOverlayFirst, m.ZzzPhaseFirst,
                                                            m.ZzzTimeFirst, 0.01f);
            OriginalTargetAnimationBackend::AdvanceZzzState(*m.ZzzOverlaySecond, m.ZzzPhaseSecond,
                                                            m.ZzzTimeSecond, 0.01f);
        }
    };
    advance(0.3f);
    EXPECT_EQ(m.ZzzPhaseFirst, 0);
    EXPECT_TRUE(m.ZzzOverlayFirst->visible);
    EXPECT_EQ(m.ZzzPhaseSecond, 4);
    EXPECT_FALSE(m.ZzzOverlaySecond->visible);
    // Half a second after the start, the first "Z" has gone on to phase 1 and the second has left
    // its hidden phase, so now both are seen.
    advance(0.2f);
    EXPECT_EQ(m.ZzzPhaseFirst, 1);
    EXPECT_EQ(m.ZzzPhaseSecond, 0);
    EXPECT_TRUE(m.ZzzOverlayFirst->visible);
    EXPECT_TRUE(m.ZzzOverlaySecond->visible);

    m.SetSleepOverlayVisible(false);
    EXPECT_FALSE(m.ZzzOverlayFirst->visible);
    EXPECT_FALSE(m.ZzzOverlaySecond->visible);
    m.SetSleepOverlayVisible(true);  // restarts the cycle
    EXPECT_EQ(m.ZzzPhaseFirst, 0);
    EXPECT_EQ(m.ZzzPhaseSecond, 4);
    EXPECT_EQ(m.ZzzTimeFirst, 0);

    // The offsets from the given point are 120 to the right and 120 up for the first "Z", 100 and
    // 100 for the second: 500 + 120 = 620 and 400 - 120 = 280.
    m.SyncSleepOverlayPosition(500, 400);
    EXPECT_EQ(m.ZzzOverlayFirst->x, 620);
    EXPECT_EQ(m.ZzzOverlayFirst->y, 280);
    EXPECT_EQ(m.ZzzOverlaySecond->x, 600);
    EXPECT_EQ(m.ZzzOverlaySecond->y, 300);
    EXPECT_EQ(m.ZzzOverlayFirst->rotationCenterX, -160);
}

TEST_F(ClassicMonster, EachZPhaseInterpolatesItsLook) {
    struct Case {
        int phase;
        float time;
        int phaseAfter;
        bool visible;
        float scale, rotation, alpha;
    };
    // The first four rows stop inside a visible phase, between its start and end look. {3, 0.6}
    // runs over into hidden phase 4. The last row passes one whole cycle of 1.8 s and 0.2 s more,
    // so it must match the first row.
    const Case cases[] = {
        {0, 0.2f, 0, true, 0.705f, 19, 0.5f},
        {1, 0.15f, 1, true, 0.845f, 3.5f, 1},
        {2, 0.1f, 2, true, 0.935f, -7.5f, 1},
        {3, 0.25f, 3, true, 0.785f, -23, 0.5f},
        {4, 0.2f, 4, false, 0, 0, 0},
        {3, 0.6f, 4, false, 0, 0, 0},
        {0, 1.8f + 0.2f, 0, true, 0.705f, 19, 0.5f},
    };
    const auto monster = Make({.sleep = true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        Image& z = *monster->ZzzOverlayFirst;
        int phase = c.phase;
        float time = 0;
        OriginalTargetAnimationBackend::AdvanceZzzState(z, phase, time, c.time);
        EXPECT_EQ(phase, c.phaseAfter);
        EXPECT_EQ(z.visible, c.visible);
        // A hidden "Z" has no look to check, so the zeros in those rows are only filler.
        if (!c.visible) continue;
        EXPECT_NEAR(z.scaleX, c.scale, 1e-4);
        EXPECT_NEAR(z.scaleY, c.scale, 1e-4);
        EXPECT_NEAR(z.rotation, c.rotation, 1e-3);
        EXPECT_NEAR(z.color.a, c.alpha, 1e-4);
    }
}

// A loop that took phase lengths off 1e30 one at a time would not end, since a float that large
// does not change by such small steps. Infinite, undefined and negative steps must also leave a
// valid phase and a time below 0.5 s. 3.6 s is exactly two cycles.
TEST_F(ClassicMonster, AHugeOrBrokenStepNeitherHangsNorLeavesTheCycle) {
    const auto monster = Make({.sleep = true});
    Image& z = *monster->ZzzOverlayFirst;
    for (const float delta : {1e30f, INFINITY, NAN, -5.0f, 3.6f}) {
        int phase = 2;
        float time = 0.1f;
        OriginalTargetAnimationBackend::AdvanceZzzState(z, phase, time, delta);
        EXPECT_GE(phase, 0);
        EXPECT_LE(phase, 4);
        // Comparisons with NaN are false, so this line also catches a time that has become NaN.
        EXPECT_GE(time, 0);
        EXPECT_LT(time, 0.5f);
    }
}

// The "Z" overlays are null without the sleep flag, so showing, moving and drawing them must each
// do nothing. The second phase keeps its starting value 4.
TEST_F(ClassicMonster, WithoutSleepThereAreNoZsAndNoSleepingSheet) {
    const auto monster = Make();
    monster->SetSleepOverlayVisible(true);
    monster->SyncSleepOverlayPosition(1, 2);
    monster->DrawSleepOverlays();
    monster->Play(S::Sleeping);
    EXPECT_EQ(Showing(*monster), Shown("char_animations", 0));
    EXPECT_FALSE(monster->IsPlaying(S::Sleeping));
    EXPECT_EQ(monster->ZzzPhaseSecond, 4);
}

// ---- Greeting directions

TEST(ChatGreeting, OnlySideBySideOrStackedMonstersGreet) {
    using Pair = std::optional<std::pair<S, S>>;
    // The expected pair holds the first monster's state, then the second's. One axis must be at
    // least 2.5 times the other: 250 to 100 greets, 249 to 100 does not. Y grows downwards, so a
    // monster at y 100 greets down to one at y 700. With NaN no comparison holds, so nobody
    // greets.
    const struct {
        float x1, y1, x2, y2;
        Pair expected;
    } cases[] = {
        {100, 500, 900, 520, Pair({S::GreetRight, S::GreetLeft})},
        {900, 520, 100, 500, Pair({S::GreetLeft, S::GreetRight})},
        {300, 100, 310, 700, Pair({S::GreetDown, S::GreetUp})},
        {310, 700, 300, 100, Pair({S::GreetUp, S::GreetDown})},
        {0, 0, 250, 100, Pair({S::GreetRight, S::GreetLeft})},  // exactly 2.5 times
        {0, 0, 249, 100, std::nullopt},
        {100, 100, 300, 300, std::nullopt},
        {50, 50, 50, 50, std::nullopt},  // coinciding: both axes dominate
        {NAN, 0, 10, 0, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChatGreeting::ResolveStates(c.x1, c.y1, c.x2, c.y2), c.expected)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
}

}  // namespace
}  // namespace corvx
