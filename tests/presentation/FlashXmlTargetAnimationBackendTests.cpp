// The Flash-XML monster: which timeline each state plays, follow-ups, slow timelines, the idle notices
// its owner hears, falling asleep with and without the idle-to-sleep timeline, seeking, the sleep
// overlay and the pirate's bubbles; and the factory building it for the selected skin.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "presentation/AtlasSheets.h"
#include "presentation/FlashXmlImage.h"
#include "presentation/FlashXmlStageRoot.h"
#include "presentation/FlashXmlTargetAnimationBackend.h"
#include "presentation/MimboSkinRegistry.h"
#include "presentation/OriginalTargetAnimationBackend.h"
#include "presentation/TargetAnimationBackendFactory.h"
#include "save/Preferences.h"
#include "visual/Timeline.h"

namespace corvx {
namespace {

using State = TargetAnimationState;
using Backend = FlashXmlTargetAnimationBackend;

// Timeline 0 the idle loop (2.5 s, a key frame every 0.5 s, no root timeline), 5 idle-to-sleep (1 s),
// 6 sleeping (2 s, with a root timeline), 7 chewing (2 s), 8 greeting (0.3 s), 9 an idle variation.
const char* const SkinXml = R"(<FlashAnimation width="100" height="80" src="char_animations_smooth">
  <Image name="body" src="char_animations_smooth" quadToDraw="1">
    <Timeline ID="0"><Pos>0,0(0)@0+0,5(0)@0.5+0,0(0)@0.5+0,5(0)@0.5+0,0(0)@0.5+0,5(0)@0.5</Pos></Timeline>
    <Timeline ID="5"><Pos>0,0(0)@0+30,0(0)@1</Pos></Timeline>
    <Timeline ID="6"><Pos>0,0(0)@0+0,60(0)@2</Pos></Timeline>
    <Timeline ID="7"><Pos>0,0(0)@0+60,0(0)@2</Pos></Timeline>
    <Timeline ID="8"><Pos>0,0(0)@0+0,0(0)@0.3</Pos></Timeline>
  </Image>
  <Image name="eyes" src="char_animations_smooth" quadToDraw="2">
    <Timeline ID="0"><Pos>1,1(0)@0</Pos></Timeline>
    <Timeline ID="9"><Pos>0,0(0)@0+5,5(0)@0.4</Pos></Timeline>
  </Image>
  <Timeline ID="6"><Action>AC_SV,self,0,1(0)@0+AC_SV,self,0,1(0)@2</Action></Timeline>
</FlashAnimation>)";

// The part's move and the root timeline both last 1 s, so the overlay's stage and its part can
// loop together.
const char* const SleepXml = R"(<FlashAnimation width="50" height="50" src="char_animations_smooth">
  <Image name="z" src="fx_sleep"><Timeline ID="0"><Pos>0,0(0)@0+0,-20(0)@1</Pos></Timeline></Image>
  <Timeline ID="0"><Action>AC_SV,self,0,1(0)@0+AC_SV,self,0,1(0)@1</Action></Timeline>
</FlashAnimation>)";

// The root timeline lasts 1.2 s, as long as the bubble's rise from y 40 to 0. The tests count a
// bubble's life against that length.
const char* const BubblesXml = R"(<FlashAnimation width="20" height="40" src="char_animations_smooth">
  <Image name="bubble" src="fx_bubbles"><Timeline ID="0"><Pos>0,40(0)@0+0,0(0)@1.2</Pos></Timeline></Image>
  <Timeline ID="0"><Action>AC_SV,self,0,1(0)@0+AC_SV,self,0,1(0)@1.2</Action></Timeline>
</FlashAnimation>)";

// Stands in for the monster's owner: it counts the key-frame notices passed on by the backend and
// keeps the index of the last one. The end of a timeline is ignored.
class Owner : public ITimelineDelegate {
public:
    void TimelinereachedKeyFramewithIndex(Timeline*, const KeyFrame&, int index) override {
        ++notices;
        lastIndex = index;
    }
    void TimelineFinished(Timeline*) override {}
    int notices = 0;
    int lastIndex = -1;
};

class FlashSkin : public ::testing::Test {
protected:
    // Writes the files and fills in the skin but builds no backend, so a test can still change the
    // skin before it calls Make.
    void SetUp() override {
        sheets.Add("char_animations_smooth", 3);
        sheets.Add("fx_sleep", 1);
        sheets.Add("fx_bubbles", 1);
        sheets.content.Write("images/animations/skin.xml", SkinXml);
        sheets.content.Write("images/animations/fx_sleep.xml", SleepXml);
        sheets.content.Write("images/animations/fx_bubbles.xml", BubblesXml);
        skin.Id = "MIMBO_TEST";
        skin.AnimationXmlPath = "images/animations/skin.xml";
        // A state missing from this map, such as Sad, has no timeline to play.
        skin.Timelines = {{State::IdleLoop, 0}, {State::IdleToSleep, 5}, {State::Sleeping, 6},
                          {State::Chewing, 7},  {State::Greeting, 8},    {State::IdleVariationOne, 9}};
        // Both sides are timeline ids, not states: 5 leads into the sleep loop 6, while 8 and 9
        // return to the idle loop 0.
        skin.Followups = {{5, 6}, {8, 0}, {9, 0}};
        skin.SlowTimelines = {7};
        skin.IdleVariants = {9};
    }
    // Builds a fresh backend from the skin as it stands now and replaces the previous one, so
    // changes to the skin must come before this call. The owner is shared by the backends of one
    // test, and its counts carry over.
    std::shared_ptr<Backend> Make() {
        backend = std::make_shared<Backend>(skin);
        backend->Initialize(owner);
        return backend;
    }
    // Steps of 1/64 s, exact in binary.
    void Run(float seconds) {
        // Rounds to the nearest whole step: Run(0.4f) gives 25.6 + 0.5, cut to 26 steps or 0.406
        // s, and Run(1.1f) gives 70 steps or 1.094 s. Expectations close to a timeline's end have
        // to allow for this.
        const int steps = static_cast<int>(seconds * 64 + 0.5f);
        // Only the stage is advanced here. Bubbles have a clock of their own, which moves through
        // UpdatePirateBubbleOverlays.
        for (int i = 0; i < steps; ++i) backend->StageRoot->Update(1.0f / 64);
    }
    // Parts keep the order of the Image elements in the file, so index 0 is "body", the part whose
    // position the tests measure.
    const FlashXmlImage& Body() const { return *backend->PartImages[0]; }

    testing::AtlasSheets sheets;
    MimboSkinDefinition skin;
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
    std::shared_ptr<Backend> backend;
};

TEST_F(FlashSkin, TheStageAndItsPartsStartOnTheIdleLoop) {
    Make();
    const FlashXmlStageRoot& stage = *backend->StageRoot;
    EXPECT_EQ(backend->Element(), backend->StageRoot);
    EXPECT_EQ(backend->SkinDefinition()->Id, "MIMBO_TEST");
    EXPECT_FLOAT_EQ(stage.scaleX, 1.73f);
    EXPECT_TRUE(stage.hasCustomAnchor);
    EXPECT_FLOAT_EQ(stage.customAnchorX, 3.468208f);
    EXPECT_EQ(stage.width, 100);
    EXPECT_EQ(stage.color.a, 0);
    // No Play call was needed: Initialize has already started the idle loop.
    EXPECT_EQ(backend->CurrentTimelineId, 0);
    EXPECT_TRUE(backend->IsPlaying(State::IdleLoop));
    EXPECT_EQ(Body().timelines.at(0)->timelineLoopType, Timeline::REPLAY);
    EXPECT_EQ(Body().timelines.at(6)->timelineLoopType, Timeline::REPLAY);  // the sleep loop repeats too
    EXPECT_FALSE(backend->SleepOverlayRoot->visible);
    EXPECT_EQ(backend->BubbleDefinition, nullptr);
}

// Sad has no entry in the skin's timelines, so playing it is a no-op: timeline 7 goes on and
// IsPlaying answers for the state that was really started.
TEST_F(FlashSkin, AStateWithoutATimelineLeavesTheCurrentAnimationRunning) {
    Make();
    backend->Play(State::Chewing);
    backend->Play(State::Sad);
    EXPECT_EQ(backend->CurrentTimelineId, 7);
    EXPECT_TRUE(backend->IsPlaying(State::Chewing));
    EXPECT_FALSE(backend->IsPlaying(State::Sad));
}

TEST_F(FlashSkin, SlowTimelinesRunTheWholeStageAtPointSix) {
    Make();
    backend->Play(State::Chewing);
    EXPECT_FLOAT_EQ(backend->StageRoot->PlaybackRate, 0.6f);
    Run(1);
    EXPECT_NEAR(Body().x, 60 * 0.6f / 2, 0.5f);  // 0.6 s of the 2 s move
    // The rate belongs to the stage, so it has to return to 1 when a timeline outside
    // SlowTimelines starts, or the greeting would run slowly as well.
    backend->Play(State::Greeting);
    EXPECT_FLOAT_EQ(backend->StageRoot->PlaybackRate, 1.0f);
}

// Notices follow real time, not timeline time. At rate 0.6 a run of 5.1 s covers only about 3.06 s
// of the timeline, yet five notices are still expected.
TEST_F(FlashSkin, TheOwnerHearsTheIdleLoopAboutOncePerSecondAtAnyRate) {
    Make();
    Run(5);
    EXPECT_EQ(owner->notices, 5);
    EXPECT_EQ(owner->lastIndex, 1);

    skin.SlowTimelines = {0};
    // The owner outlives the first backend, so its count must be cleared before the second one is
    // measured.
    owner->notices = 0;
    Make();
    EXPECT_FLOAT_EQ(backend->DriverPlaybackRate, 0.6f);
    Run(5.1f);
    EXPECT_EQ(owner->notices, 5);
}

TEST_F(FlashSkin, FollowupsChainWhenTheDrivingTimelineEnds) {
    Make();
    backend->Play(State::Greeting);
    Run(0.4f);
    EXPECT_EQ(backend->CurrentTimelineId, 0);                    // greeting 8 -> idle 0
    // The random source returns 7 whatever bounds it is given. IdleVariants has a single entry, so
    // the index is clamped to 0 and timeline 9 plays.
    backend->PlayRandomIdleVariant([](int, int) { return 7; });  // clamped into the one variant
    EXPECT_EQ(backend->CurrentTimelineId, 9);
    // Timeline 9 exists only on "eyes" and has no root timeline, so its follow-up depends on the
    // end of a part's timeline, and not on that of the first part. 0.5 s is enough for its 0.4 s.
    Run(0.5f);
    EXPECT_EQ(backend->CurrentTimelineId, 0);
}

TEST_F(FlashSkin, FallingAsleepGoesThroughIdleToSleepOnlyAfterTheMonsterDidSomething) {
    Make();
    EXPECT_FLOAT_EQ(backend->GetSleepPulseDelaySeconds(), 2);  // only idled: the sleep loop's length
    backend->Play(State::Sleeping);
    EXPECT_EQ(backend->CurrentTimelineId, 6);

    // A new backend starts out having only idled, so the chewing below is what brings in the
    // transition.
    Make();
    backend->Play(State::Chewing);
    // The delay is the length of timeline 5 plus one round of the sleep loop 6.
    EXPECT_FLOAT_EQ(backend->GetSleepPulseDelaySeconds(), 1 + 2);
    backend->Play(State::Sleeping);
    EXPECT_EQ(backend->CurrentTimelineId, 5);
    EXPECT_FLOAT_EQ(Body().x, 0);
    Run(1.1f);
    EXPECT_EQ(backend->CurrentTimelineId, 6);  // the follow-up
    EXPECT_TRUE(backend->IsPlaying(State::Sleeping));
}

TEST_F(FlashSkin, TrimmedFramesAreSkippedUnlessTheCallerAsksForTheWholeTransition) {
    // Frames count at 30 per second, so 45 / 30 = 1.5 s. The skip is capped at the timeline's 1 s,
    // which leaves nothing of the transition in the pulse delay.
    skin.IdleToSleepTrimFrames = 45;  // 1.5 s of a 1 s timeline
    Make();
    backend->Play(State::Chewing);
    EXPECT_FLOAT_EQ(backend->GetIdleToSleepSkipSeconds(1), 1);
    EXPECT_FLOAT_EQ(backend->GetSleepPulseDelaySeconds(), 0 + 2);
    backend->Play(State::Sleeping);
    EXPECT_NEAR(Body().x, 30 * (1 - 1.0f / 30), 0.05f);  // the seek stops a frame before the end

    Make();
    backend->Play(State::Chewing);
    // With false the trim is ignored, and the transition starts at its first frame, x = 0, instead
    // of near x = 29.
    backend->Play(State::Sleeping, false);
    EXPECT_EQ(backend->CurrentTimelineId, 5);
    EXPECT_FLOAT_EQ(Body().x, 0);
}

TEST_F(FlashSkin, SeekingTheCurrentTimelineShowsAFixedPose) {
    Make();
    backend->Play(State::Sleeping);
    // A time beyond the end is clamped to one frame before it, 2 - 1/30 s, and not wrapped,
    // although timeline 6 repeats. Body and root timeline must land on the same moment: y is 60 *
    // 1.967 / 2 = 59.
    backend->SeekCurrentTimeline(100);
    EXPECT_NEAR(Body().y, 60 * (2 - 1.0f / 30) / 2, 0.05f);
    EXPECT_NEAR(backend->StageRoot->currentTimeline->time, 2 - 1.0f / 30, 1e-4f);
}

TEST_F(FlashSkin, TheSleepOverlayPlaysItsLoopWhenShown) {
    Make();
    // Showing the overlay has to start timeline 0 on the part as well as on the overlay's root,
    // since each plays its own.
    backend->SetSleepOverlayVisible(true);
    EXPECT_TRUE(backend->SleepOverlayRoot->visible);
    EXPECT_EQ(backend->SleepPartImages[0]->currentTimelineId, 0);
    EXPECT_EQ(backend->SleepOverlayRoot->currentTimelineId, 0);
    EXPECT_EQ(backend->SleepPartImages[0]->timelines.at(0)->timelineLoopType, Timeline::REPLAY);
    backend->SetSleepOverlayVisible(false);
    EXPECT_FALSE(backend->SleepOverlayRoot->visible);
}

TEST_F(FlashSkin, ThePirateBlowsBubblesFromItsFirstStateUntilItSleeps) {
    Make();
    EXPECT_EQ(backend->BubbleDefinition, nullptr);
    EXPECT_LT(backend->BubbleTimer, 0);  // not the pirate: never scheduled

    skin.Id = "MIMBO_PIRATE";
    Make();
    ASSERT_NE(backend->BubbleDefinition, nullptr);
    EXPECT_FLOAT_EQ(backend->BubbleTimer, 0.932203f);  // from the idle loop it started with
    // Set before the first bubble is due, because a new bubble's stage is placed at this position.
    backend->OverlayPosition = {300, 400};
    for (int i = 0; i < 58; ++i) backend->UpdatePirateBubbleOverlays(0.016f);  // 0.928 s
    EXPECT_TRUE(backend->BubbleOverlays.empty());
    backend->Play(State::Chewing);  // a running schedule goes on unchanged
    EXPECT_NEAR(backend->BubbleTimer, 0.932203f - 0.928f, 1e-4f);
    // The 59th step brings the total to 0.944 s, past 0.932203 s, so the first bubble appears and
    // the next delay is drawn.
    backend->UpdatePirateBubbleOverlays(0.016f);
    ASSERT_EQ(backend->BubbleOverlays.size(), 1u);
    EXPECT_EQ(backend->BubbleOverlays[0].Stage->x, 300);
    EXPECT_EQ(backend->BubbleOverlays[0].Stage->y, 400);
    // The next delay lies between 1 and 4 s. The lower bound allows 0.02 s for the overshoot of
    // the step that spawned the bubble, here about 0.012 s.
    EXPECT_GE(backend->BubbleTimer, 1 - 0.02f);
    EXPECT_LE(backend->BubbleTimer, 4);
    // Falling asleep removes the bubbles already in the air and also cancels the schedule, which a
    // negative timer stands for.
    backend->SetSleepOverlayVisible(true);
    EXPECT_TRUE(backend->BubbleOverlays.empty());
    EXPECT_LT(backend->BubbleTimer, 0);
}

TEST_F(FlashSkin, ABubbleLeavesWhenItsTimelineEnds) {
    skin.Id = "MIMBO_PIRATE";
    Make();
    for (int i = 0; i < 59; ++i) backend->UpdatePirateBubbleOverlays(0.016f);
    ASSERT_EQ(backend->BubbleOverlays.size(), 1u);
    const auto first = backend->BubbleOverlays[0].Stage;
    // Looks for this very stage instead of checking the list's size, since another bubble may be
    // spawned after a second or more, while the first one is rising or just after it has gone.
    const auto stillThere = [&] {
        for (const auto& bubble : backend->BubbleOverlays)
            if (bubble.Stage == first) return true;
        return false;
    };
    for (int i = 0; i < 70; ++i) backend->UpdatePirateBubbleOverlays(0.016f);  // 1.12 of its 1.2 s
    EXPECT_TRUE(stillThere());
    // Ten more steps make 1.28 s, past the 1.2 s of the root timeline.
    for (int i = 0; i < 10; ++i) backend->UpdatePirateBubbleOverlays(0.016f);
    EXPECT_FALSE(stillThere());
}

TEST_F(FlashSkin, TheFactoryBuildsTheSelectedSkinFromTheManifest) {
    sheets.AddMonsterSheets();
    sheets.content.Write("images/animations/mimbo_skins.json",
                         R"([{"id": "MIMBO_TEST", "animationXml": "skin.xml", "timelines": {"IdleLoop": 0}},
                             {"id": "MIMBO_GONE", "animationXml": "missing.xml"}])");
    // Preferences are shared by the whole process, so a selection left by another test is cleared
    // first.
    Preferences::Reset();
    Preferences::SetIntForKey(1, "PREFS_SELECTED_MIMBO", false);
    // Target type 0 leaves the choice to the stored preference, whose value 1 picks the manifest's
    // first entry.
    const auto chosen = TargetAnimationBackendFactory::CreateForTarget(0, false, false, false, false, false);
    const auto flash = std::dynamic_pointer_cast<Backend>(chosen);
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->Skin.Id, "MIMBO_TEST");
    // A level's "targetType" 1 forces the classic monster whatever is chosen.
    EXPECT_NE(std::dynamic_pointer_cast<OriginalTargetAnimationBackend>(
                  TargetAnimationBackendFactory::CreateForTarget(1, false, false, false, false, false)),
              nullptr);
    // A skin whose file is missing fails when it is built; the scene falls back on a still picture.
    EXPECT_ANY_THROW(TargetAnimationBackendFactory::CreateForTarget(3, false, false, false, false, false));
}

}  // namespace
}  // namespace corvx
