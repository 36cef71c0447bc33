// Timelines over time: value tracks with each transition kind, several key frames in one update, the
// loop modes, the delegate and callback notices, action tracks, jumps and the capacity of tracks.
#include "visual/Timeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "support/CapturingLog.h"
#include "visual/BaseElement.h"
#include "visual/ElementProbes.h"

namespace corvx {
namespace {

using testing::Journal;
using testing::Probe;
using testing::RecordingTimelineDelegate;

// Fixture in which a probe element owns the timeline under test. The probe writes the actions it
// receives to the journal, while the listener collects key frame and finish notices. Keeping the
// two records apart lets a test check the order within each.
class TimelineTest : public ::testing::Test {
protected:
    // Declared before element, whose initializer uses it; members are initialized in order of
    // declaration.
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::shared_ptr<Probe> element = Probe::Make("e", journal);
    std::shared_ptr<RecordingTimelineDelegate> listener = std::make_shared<RecordingTimelineDelegate>();

    // A timeline registered on the element under id 0, reporting to the listener and, after it, to
    // "callback" in the listener's notices.
    std::shared_ptr<Timeline> Make(int maxKeyFrames, std::initializer_list<KeyFrame> frames,
                                   int loopType = 0) {
        // The capacity counts key frames per track, not per timeline, so a capacity of 2 accepts
        // two frames for each track type. A refused frame fails the calling test here.
        auto timeline = std::make_shared<Timeline>(maxKeyFrames);
        for (const KeyFrame& frame : frames) EXPECT_TRUE(timeline->AddKeyFrame(frame));
        timeline->timelineLoopType = loopType;
        timeline->delegate = listener;
        // The entry goes into the same list as the delegate's notices, which makes the order of
        // delegate and callback visible. The lambda keeps a pointer to the fixture, so it must not
        // run after the fixture is gone.
        timeline->onFinished = [this] { listener->notices.push_back("callback"); };
        element->AddTimelinewithID(timeline, 0);
        return timeline;
    }

    // Plays the element's timeline 0 and samples x after each update.
    std::vector<float> SampleX(std::initializer_list<float> deltas) {
        // Values applied by starting the timeline are not sampled; the first entry is x after the
        // first delta.
        element->PlayTimeline(0);
        std::vector<float> xs;
        for (float delta : deltas) {
            element->Update(delta);
            xs.push_back(element->x);
        }
        return xs;
    }
};

// Moving 100 units in one second gives 25 per quarter. The first key frame brings no notice when
// play starts, so the list opens with "reached 1".
TEST_F(TimelineTest, LinearPositionStepsAndLandsExactly) {
    Make(2,
         {KeyFrame::MakePos(Transition::Linear, 0, 0, 0), KeyFrame::MakePos(Transition::Linear, 100, 0, 1)});
    EXPECT_EQ(SampleX({0.25f, 0.25f, 0.25f, 0.25f}), (std::vector<float>{25, 50, 75, 100}));
    EXPECT_EQ(listener->notices, (Journal{"reached 1", "finished", "callback"}));
}

// One transition kind with the x expected at 0.25 s and 0.5 s on the way from 0 to 100 in one
// second.
struct TransitionCase {
    int transition;
    float xAtQuarter;
    float xAtHalf;
};

// GoogleTest calls this to describe the parameter; without it a failing case would be shown as raw
// bytes.
void PrintTo(const TransitionCase& c, std::ostream* os) {
    *os << "transition " << c.transition;
}

class TransitionTest : public TimelineTest, public ::testing::WithParamInterface<TransitionCase> {};

// The kind is set on the second key frame, because a key frame's transition shapes the way towards
// it, not away from it. Whatever the shape, the third sample at 1 s must be the key frame's own
// value.
TEST_P(TransitionTest, ShapesTheStepAndEndsOnTheKeyFrame) {
    const TransitionCase& c = GetParam();
    Make(2, {KeyFrame::MakePos(Transition::Linear, 0, 0, 0), KeyFrame::MakePos(c.transition, 100, 0, 1)});
    const auto xs = SampleX({0.25f, 0.25f, 0.5f});
    EXPECT_NEAR(xs[0], c.xAtQuarter, 1e-3);
    EXPECT_NEAR(xs[1], c.xAtHalf, 1e-3);
    EXPECT_FLOAT_EQ(xs[2], 100);
}

// With t as the fraction of the step, the in-curves follow t * t, so 0.25 gives 6.25, and the
// out-curves 1 - (1 - t) * (1 - t), giving 43.75. QuadInOut gives 2 * t * t = 0.125 at a quarter,
// and QuadOutIn half of an out-curve at 2t, 0.375. Immediate and Hold stay at the old value until
// the end, while Jump takes the new one at once. The unknown kind 42 behaves like Hold.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TransitionTest,
    ::testing::Values(
        TransitionCase{Transition::Linear, 25, 50}, TransitionCase{Transition::Immediate, 0, 0},
        TransitionCase{Transition::EaseIn, 6.25f, 25}, TransitionCase{Transition::EaseOut, 43.75f, 75},
        TransitionCase{Transition::FlashLinear, 25, 50}, TransitionCase{Transition::QuadIn, 6.25f, 25},
        TransitionCase{Transition::QuadOut, 43.75f, 75}, TransitionCase{Transition::QuadInOut, 12.5f, 50},
        TransitionCase{Transition::QuadOutIn, 37.5f, 50}, TransitionCase{Transition::Hold, 0, 0},
        TransitionCase{Transition::Jump, 100, 100}, TransitionCase{42, 0, 0}));

// Key frame times are offsets from the previous frame, so these lie at 0, 1, 2 and 3 s. An update
// to 2.5 s passes frames 1 and 2, reports both in order, and stops half way between 20 and 40. The
// end at 3 s is not reached, so no finish is reported.
TEST_F(TimelineTest, OneLongUpdatePassesSeveralKeyFrames) {
    Make(4,
         {KeyFrame::MakePos(Transition::Linear, 0, 0, 0), KeyFrame::MakePos(Transition::Linear, 10, 0, 1),
          KeyFrame::MakePos(Transition::Linear, 20, 0, 1), KeyFrame::MakePos(Transition::Linear, 40, 0, 1)});
    EXPECT_EQ(SampleX({2.5f}), (std::vector<float>{30}));
    EXPECT_EQ(listener->notices, (Journal{"reached 1", "reached 2"}));
}

TEST_F(TimelineTest, ScaleRotationColourAndSkewTracksRunTogether) {
    auto timeline = Make(2, {KeyFrame::MakeScale(Transition::Linear, 1, 1, 0),
                             KeyFrame::MakeScale(Transition::Linear, 3, 0.5f, 1),
                             KeyFrame::MakeRotation(Transition::FlashLinear, 0, 0.5f),
                             KeyFrame::MakeRotation(Transition::FlashLinear, 90, 0.5f),
                             KeyFrame::MakeColor(Transition::Linear, {1, 1, 1, 0}, 0),
                             KeyFrame::MakeColor(Transition::Linear, {0, 0.5f, 1, 1}, 1),
                             KeyFrame::MakeSkew(Transition::Linear, 0, 0, 0),
                             KeyFrame::MakeSkew(Transition::Linear, 10, -10, 1)});
    element->PlayTimeline(0);
    // Key frames at time 0 are applied when play starts, before any update: alpha is already 0.
    EXPECT_FLOAT_EQ(element->color.a, 0);
    element->Update(0.75f);
    // Three quarters of the way, scale x is 1 + 0.75 * 2 = 2.5 and scale y is 1 - 0.75 * 0.5 =
    // 0.625. The rotation track starts later than the others, yet all share the timeline's one
    // clock.
    EXPECT_FLOAT_EQ(element->scaleX, 2.5f);
    EXPECT_FLOAT_EQ(element->scaleY, 0.625f);
    EXPECT_FLOAT_EQ(element->rotation, 45);  // starts at 0.5, half way at 0.75
    EXPECT_NEAR(element->color.r, 0.25f, 1e-6);
    EXPECT_NEAR(element->color.g, 0.625f, 1e-6);
    EXPECT_NEAR(element->color.a, 0.75f, 1e-6);
    EXPECT_FLOAT_EQ(element->skewY, -7.5f);
    element->Update(0.25f);
    EXPECT_EQ(element->color, (RGBAColor{0, 0.5f, 1, 1}));
    EXPECT_FLOAT_EQ(element->rotation, 90);
    EXPECT_EQ(timeline->state, Timeline::STOPPED);
}

TEST_F(TimelineTest, RelativeValuesAddToTheElementsValue) {
    auto timeline = Make(2, {KeyFrame::MakePos(Transition::Linear, 0, 0, 0),
                             KeyFrame::MakePos(Transition::FlashLinear, 100, -20, 1)});
    // Set after Make, because a track comes into being with its first accepted key frame. The flag
    // must be in place before play starts.
    timeline->tracks[TrackType::Position]->relative = true;
    // Relative key frames count from the values the element has when play starts: x runs from 10
    // to 10 + 100 and y from 10 to 10 - 20.
    element->x = 10;
    element->y = 10;
    EXPECT_EQ(SampleX({0.5f, 0.5f}), (std::vector<float>{60, 110}));
    EXPECT_FLOAT_EQ(element->y, -10);
}

// ---- End of play and loop modes

TEST_F(TimelineTest, PlayOnceFinishesWithinEpsilonAndTheDelegateHearsFirst) {
    auto timeline = Make(
        2, {KeyFrame::MakePos(Transition::Linear, 0, 0, 0), KeyFrame::MakePos(Transition::Linear, 1, 0, 1)});
    element->PlayTimeline(0);
    // Falls short of the end by about 5e-7 s, which counts as reaching it. Without such a
    // tolerance, rounding in summed deltas could leave the timeline playing for one more update.
    element->Update(0.9999995f);
    EXPECT_EQ(timeline->state, Timeline::STOPPED);
    EXPECT_EQ(listener->notices.back(), "callback");
    EXPECT_EQ(listener->notices[listener->notices.size() - 2], "finished");
    EXPECT_EQ(timeline->tracks[TrackType::Position]->state, Track::NOT_ACTIVE);
}

TEST_F(TimelineTest, ReplayRepeatsUntilItsLimit) {
    auto timeline = Make(
        2, {KeyFrame::MakePos(Transition::Linear, 0, 0, 0), KeyFrame::MakePos(Transition::Linear, 100, 0, 1)},
        Timeline::REPLAY);
    // The limit counts passes in total, not repeats after the first. With passes of 1 s, the four
    // samples reach 1.5 s and the timeline still plays; the update to 2 s ends it, with a single
    // finish notice.
    timeline->loopsLimit = 2;
    // The track restarts on its own after the wrap.
    EXPECT_EQ(SampleX({0.5f, 0.5f, 0.25f, 0.25f}), (std::vector<float>{50, 100, 25, 50}));
    EXPECT_EQ(timeline->state, Timeline::PLAYING);
    element->Update(0.5f);
    EXPECT_EQ(timeline->state, Timeline::STOPPED);
    EXPECT_EQ(std::count(listener->notices.begin(), listener->notices.end(), "finished"), 1);

    listener->notices.clear();
    // A limit of -1 means no end: 40 updates of 0.3 s cover 12 s, or about twelve passes, without
    // a finish notice.
    timeline->loopsLimit = -1;
    element->PlayTimeline(0);
    for (int i = 0; i < 40; ++i) element->Update(0.3f);
    EXPECT_EQ(timeline->state, Timeline::PLAYING);
    EXPECT_EQ(std::count(listener->notices.begin(), listener->notices.end(), "finished"), 0);
}

// One repetition is the way out and the way back, so a limit of 1 lasts 2 s here. The second
// update reaches 1.5 s, half a second past the turn, which leaves the time at 1 - 0.5 = 0.5 and
// running backwards.
TEST_F(TimelineTest, PingPongGoesThereAndBackPerRepetition) {
    auto timeline = Make(
        2, {KeyFrame::MakePos(Transition::Linear, 0, 0, 0), KeyFrame::MakePos(Transition::Linear, 100, 0, 1)},
        Timeline::PING_PONG);
    timeline->loopsLimit = 1;
    const auto xs = SampleX({0.75f, 0.75f});
    EXPECT_FLOAT_EQ(timeline->time, 0.5f);
    EXPECT_TRUE(timeline->reverse);
    EXPECT_FLOAT_EQ(xs[0], 75);
    EXPECT_FLOAT_EQ(xs[1], 100);  // reached the end in that update; the way back starts next update
    element->Update(0.25f);
    EXPECT_FLOAT_EQ(element->x, 25);
    EXPECT_EQ(timeline->state, Timeline::PLAYING);
    // This brings the time back to 0, which completes the repetition. The reverse flag is cleared
    // as well, so the next play starts forwards.
    element->Update(0.25f);
    EXPECT_FLOAT_EQ(element->x, 0);
    EXPECT_EQ(timeline->state, Timeline::STOPPED);
    EXPECT_FALSE(timeline->reverse);
}

TEST_F(TimelineTest, AFinishedCallbackThatReplaysStartsFromTheBeginning) {
    auto timeline = Make(
        2, {KeyFrame::MakePos(Transition::Linear, 0, 0, 0), KeyFrame::MakePos(Transition::Linear, 100, 0, 1)},
        Timeline::REPLAY);
    timeline->loopsLimit = 1;
    int replays = 0;
    // Replaces the callback set by Make. It starts the timeline again from inside the update that
    // finished it, and the counter limits this to one replay.
    timeline->onFinished = [&] {
        if (replays++ == 0) element->PlayTimeline(0);
    };
    element->PlayTimeline(0);
    element->Update(1.25f);
    EXPECT_EQ(replays, 1);
    EXPECT_EQ(timeline->state, Timeline::PLAYING);
    // The update overshot the end by 0.25 s. That surplus belongs to the finished run and must not
    // leak into the new one, which stands at time 0 with x back at 0.
    EXPECT_FLOAT_EQ(timeline->time, 0);
    EXPECT_FLOAT_EQ(element->x, 0);
}

TEST_F(TimelineTest, JumpPausesAStoppedTimelineAndPlayResumesThere) {
    auto timeline = Make(
        3, {KeyFrame::MakePos(Transition::Linear, 0, 0, 0), KeyFrame::MakePos(Transition::Linear, 100, 0, 1),
            KeyFrame::MakePos(Transition::Linear, 300, 0, 1)});
    // Assigned directly because the test starts play on the timeline itself, not through
    // element->PlayTimeline. The element's Update then advances this timeline.
    element->currentTimeline = timeline;
    timeline->JumpToTrackKeyFrame(TrackType::Position, 1);
    EXPECT_EQ(timeline->state, Timeline::PAUSED);
    EXPECT_FLOAT_EQ(timeline->time, 1);
    timeline->JumpToTrackKeyFrame(TrackType::Position, 3);  // out of range: ignored
    timeline->JumpToTrackKeyFrame(TrackType::Scale, 0);     // no such track
    // A track type that does not exist is ignored as well, leaving the time at 1.
    timeline->JumpToTrackKeyFrame(9, 0);
    EXPECT_FLOAT_EQ(timeline->time, 1);

    timeline->PlayTimeline();  // resumes; the track enters its range at time 1
    EXPECT_FLOAT_EQ(element->x, 100);
    // Half a second into the step from 100 to 300 gives 200, so play went on from the jump and not
    // from the start.
    element->Update(0.5f);
    EXPECT_FLOAT_EQ(element->x, 200);
}

// ---- Action tracks

TEST_F(TimelineTest, AnActionFiresInTheUpdateThatCrossesIt) {
    auto target = Probe::Make("target", journal);
    auto timeline = Make(1, {KeyFrame::MakeSingleAction(target, "ACTION_SET_VISIBLE", 0, 0, 0.5f)});
    element->PlayTimeline(0);
    element->Update(0.3f);
    EXPECT_TRUE(target->visible);
    element->Update(0.3f);
    EXPECT_FALSE(target->visible);
    EXPECT_EQ(timeline->state, Timeline::STOPPED);
}

// The frames lie at 0, 0.1 and 0.2 s, so one pass lasts 0.2 s. At 0.35 s the second pass stands at
// 0.15 s: A and B have fired again, C has not, and frame 1 has been reported twice.
TEST_F(TimelineTest, ActionKeyFramesFireInOrderAndAgainOnEachReplay) {
    auto timeline = Make(3,
                         {KeyFrame::MakeSingleAction(element, "A", 0, 0, 0),
                          KeyFrame::MakeSingleAction(element, "B", 1, 2, 0.1f),
                          KeyFrame::MakeSingleAction(element, "C", 0, 0, 0.1f)},
                         Timeline::REPLAY);
    element->PlayTimeline(0);
    for (int i = 0; i < 5; ++i) element->Update(0.07f);  // time 0.35, wrapped once
    Journal actions;
    // The journal may hold other entries of the probe, so only those that start with "action" are
    // compared.
    for (const auto& entry : *journal)
        if (entry.rfind("action", 0) == 0) actions.push_back(entry);
    EXPECT_EQ(actions, (Journal{"action A 0 0 e", "action B 1 2 e", "action C 0 0 e", "action A 0 0 e",
                                "action B 1 2 e"}));
    EXPECT_EQ(std::count(listener->notices.begin(), listener->notices.end(), "reached 1"), 2);
}

// The way there and back takes 0.4 s, and six updates reach 0.42 s, just past it.
TEST_F(TimelineTest, PingPongFiresActionsBackwardsOnTheReturnLeg) {
    Make(3,
         {KeyFrame::MakeSingleAction(element, "A", 0, 0, 0),
          KeyFrame::MakeSingleAction(element, "B", 0, 0, 0.1f),
          KeyFrame::MakeSingleAction(element, "C", 0, 0, 0.1f)},
         Timeline::PING_PONG);
    element->PlayTimeline(0);
    for (int i = 0; i < 6; ++i) element->Update(0.07f);
    Journal actions;
    // Keeps the single letter that follows the seven characters of "action ".
    for (const auto& entry : *journal)
        if (entry.rfind("action", 0) == 0) actions.push_back(entry.substr(7, 1));
    // The turning key frame fires at the end of the way out and again at the start of the way back.
    EXPECT_EQ(actions, (Journal{"A", "B", "C", "C", "B", "A"}));
    // Notices differ from actions at the turn: C fires twice, but frame 2 is reported once. Frame
    // 0 is reported on the way back, though not when play starts.
    EXPECT_EQ(listener->notices, (Journal{"reached 1", "reached 2", "reached 1", "reached 0"}));
}

TEST_F(TimelineTest, AnActionThatPlaysAnotherTimelineHandsOver) {
    // The sub-parameter, 1, is the id of the timeline to play, matching the id that second is
    // registered under below. Make would have used id 0 and replaced first.
    auto first = Make(2, {KeyFrame::MakeSingleAction(element, "ACTION_PLAY_TIMELINE", 0, 1, 0.2f)});
    auto second = std::make_shared<Timeline>(2);
    second->AddKeyFrame(KeyFrame::MakePos(Transition::Linear, 0, 0, 0));
    second->AddKeyFrame(KeyFrame::MakePos(Transition::Linear, 10, 0, 1));
    element->AddTimelinewithID(second, 1);
    // The action fires 0.1 s before the end of the first update, but the new timeline does not
    // receive that remainder: x is 0, and the next 0.5 s bring it to 5, not 6.
    EXPECT_EQ(SampleX({0.3f, 0.5f}), (std::vector<float>{0, 5}));
    EXPECT_EQ(element->currentTimeline, second);
    EXPECT_EQ(first->state, Timeline::STOPPED);
}

TEST_F(TimelineTest, AnActionThatStopsItsOwnTimelineDropsTheCarriedTime) {
    // Entering the track 0.2 s past its first key frame carries that time into the step; the stop
    // fired by the key frame must end the step rather than re-enter the track and fire it again.
    auto stopAndPing = std::make_shared<TimelineActionList>();
    // The stop comes first in the list, so the single PING shows that the rest of a key frame's
    // list still runs after it.
    stopAndPing->push_back(TimelineAction::CreateAction(element, "ACTION_STOP_TIMELINE", 0, 0));
    stopAndPing->push_back(TimelineAction::CreateAction(element, "PING", 0, 0));
    auto timeline = Make(2, {KeyFrame::MakeAction(stopAndPing, 0.1f),
                             KeyFrame::MakeSingleAction(element, "ACTION_SET_VISIBLE", 0, 0, 0.4f)});
    element->PlayTimeline(0);
    element->Update(0.3f);
    EXPECT_EQ(std::count(journal->begin(), journal->end(), "action PING 0 0 e"), 1);
    EXPECT_EQ(timeline->state, Timeline::STOPPED);
    EXPECT_EQ(timeline->tracks[TrackType::Action]->state, Track::NOT_ACTIVE);
    EXPECT_EQ(element->currentTimeline, nullptr);
    // The second key frame, at 0.1 + 0.4 = 0.5 s, would have hidden the element, so a visible
    // element shows that the track went no further.
    EXPECT_TRUE(element->visible);
}

TEST_F(TimelineTest, ActionsAtAGoneTargetDoNothing) {
    auto target = Probe::Make("gone", journal);
    auto timeline = Make(1, {KeyFrame::MakeSingleAction(target, "ACTION_SET_VISIBLE", 0, 0, 0)});
    // Drops the test's reference before play. The action refers to its target weakly and so does
    // not keep it alive.
    target.reset();
    element->PlayTimeline(0);
    // No update is needed: the only key frame lies at time 0, so the timeline runs to its end
    // while being started.
    EXPECT_EQ(timeline->state, Timeline::STOPPED);
    EXPECT_TRUE(journal->empty());
}

// Key frames keep the pointer to the list, not a copy. An action appended after both frames were
// added is therefore seen by both and fires twice, at 0 and at 0.1 s.
TEST_F(TimelineTest, KeyFramesSharingOneListShareLaterActions) {
    auto actions = std::make_shared<TimelineActionList>();
    auto timeline = Make(2, {KeyFrame::MakeAction(actions, 0), KeyFrame::MakeAction(actions, 0.1f)});
    actions->push_back(TimelineAction::CreateAction(element, "LATE", 3, 4));
    EXPECT_EQ(timeline->tracks[TrackType::Action]->keyFrames[1].value.action.actionSet->size(), 1u);
    element->PlayTimeline(0);
    element->Update(0.1f);
    EXPECT_EQ(std::count(journal->begin(), journal->end(), "action LATE 3 4 e"), 2);
}

// The type of the arguments selects the overload, and each fills the integer and the float fields.
// Floats are rounded to the nearest integer with ties to even: 2.5 gives 2 and 3.5 gives 4.
TEST(TimelineAction, ParametersAreFilledInBothForms) {
    auto target = std::make_shared<BaseElement>();
    auto fromFloats = TimelineAction::CreateAction(target, "X", 2.5f, 3.5f);
    EXPECT_EQ(fromFloats->data.actionParam, 2);
    EXPECT_EQ(fromFloats->data.actionSubParam, 4);
    EXPECT_FLOAT_EQ(fromFloats->data.actionParamFloat, 2.5f);
    // 16777217 is 2^24 + 1, the first positive integer a float cannot hold, so the integer form
    // must store it without a detour through float.
    auto fromInts = TimelineAction::CreateAction(target, "X", -7, 16777217);
    EXPECT_FLOAT_EQ(fromInts->data.actionParamFloat, -7);
    EXPECT_EQ(fromInts->data.actionSubParam, 16777217);
    // Values outside the int range are clamped to its ends, since converting them directly is
    // undefined in C++.
    auto huge = TimelineAction::CreateAction(target, "X", 1e30f, -1e30f);
    EXPECT_EQ(huge->data.actionParam, INT32_MAX);
    EXPECT_EQ(huge->data.actionSubParam, INT32_MIN);
    EXPECT_EQ(fromInts->actionTarget.lock(), target);
}

// ---- Faults the tracks guard against

TEST_F(TimelineTest, ASingleValueKeyFrameSetsItsValueWhenCrossedAndEnds) {
    // Capacity 1: the step to a second key frame would read past the track.
    auto timeline = Make(1, {KeyFrame::MakePos(Transition::Linear, 42, 7, 0.5f)});
    // Until 0.5 s the element keeps its own x of 0. With no earlier key frame to start from there
    // is no interpolation; the value is set in the update that crosses the frame.
    EXPECT_EQ(SampleX({0.3f, 0.3f}), (std::vector<float>{0, 42}));
    EXPECT_FLOAT_EQ(element->y, 7);
    EXPECT_EQ(timeline->state, Timeline::STOPPED);
    EXPECT_EQ(timeline->tracks[TrackType::Position]->state, Track::NOT_ACTIVE);
}

TEST(TimelineCapacity, KeyFramesBeyondTheCapacityAreRefusedAndLogged) {
    testing::ScopedLogCapture log;
    Timeline timeline(2);
    EXPECT_TRUE(timeline.AddKeyFrame(KeyFrame::MakePos(Transition::Linear, 0, 0, 0)));
    EXPECT_TRUE(timeline.AddKeyFrame(KeyFrame::MakePos(Transition::Linear, 1, 0, 1)));
    EXPECT_FALSE(timeline.AddKeyFrame(KeyFrame::MakePos(Transition::Linear, 2, 0, 1)));
    EXPECT_FALSE(timeline.SetKeyFrameAt(KeyFrame::MakePos(Transition::Linear, 3, 0, 1), 2));
    EXPECT_FALSE(timeline.SetKeyFrameAt(KeyFrame::MakePos(Transition::Linear, 3, 0, 1), -1));
    KeyFrame badType = KeyFrame::MakePos(Transition::Linear, 0, 0, 0);
    // MakePos yields a valid type, so it is overwritten here to reach the check on the track type,
    // which comes with its own log entry.
    badType.trackType = 6;
    EXPECT_FALSE(timeline.AddKeyFrame(badType));

    const Track& track = *timeline.tracks[TrackType::Position];
    EXPECT_EQ(track.keyFramesCount, 2);
    EXPECT_EQ(track.keyFrames.size(), 2u);
    EXPECT_FLOAT_EQ(track.keyFrames[1].value.pos.x, 1);
    // One entry for each of the four refusals above: the third add, the indices 2 and -1, and the
    // bad type. The accepted key frames must remain as they were.
    EXPECT_EQ(log->Entries().size(), 4u);
    EXPECT_TRUE(log->Contains("index 2 of track 0 is outside the capacity 2", "KeyFrameOutsideCapacity"));
    EXPECT_TRUE(log->Contains("track type 6", "KeyFrameTrackInvalid"));

    Timeline empty(0);
    EXPECT_FALSE(empty.AddKeyFrame(KeyFrame::MakeRotation(Transition::Linear, 0, 0)));
    // With a capacity of 0 even the first frame is refused, and the track's slot stays null, so
    // readers of tracks must check for null.
    EXPECT_EQ(empty.tracks[TrackType::Rotation], nullptr);
}

TEST(TimelineCapacity, SetKeyFrameAtGrowsTheCountWithinTheCapacity) {
    Timeline timeline(4);
    // Writing index 2 first leaves frames 0 and 1 at their defaults, and the count becomes the
    // index plus one.
    EXPECT_TRUE(timeline.SetKeyFrameAt(KeyFrame::MakeScale(Transition::Linear, 2, 2, 0.5f), 2));
    const Track& track = *timeline.tracks[TrackType::Scale];
    EXPECT_EQ(track.keyFramesCount, 3);
    EXPECT_FLOAT_EQ(track.GetFrameTime(2), 0.5f);
    // Indices outside the track do not fail: one below the first frame gives 0, and one past the
    // last gives the last frame's time.
    EXPECT_FLOAT_EQ(track.GetFrameTime(-1), 0);
    EXPECT_FLOAT_EQ(track.GetFrameTime(10), 0.5f);
}

}  // namespace
}  // namespace corvx
