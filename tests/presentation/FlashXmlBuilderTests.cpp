// Building element trees from Flash-XML definitions: key frames per track with mapped transitions,
// actions and their targets, hidden and skipped timelines, root driver timelines, and playing an id on
// every part.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "presentation/AtlasSheets.h"
#include "presentation/FlashXmlImage.h"
#include "presentation/FlashXmlImporter.h"
#include "presentation/FlashXmlTargetAnimationBackend.h"
#include "visual/BaseElement.h"
#include "visual/KeyFrame.h"
#include "visual/Timeline.h"

namespace corvx {
namespace {

using Backend = FlashXmlTargetAnimationBackend;

// Parses short Flash-XML bodies, builds parts and root timelines from them, and checks the
// resulting elements both as built and after stage updates. Build turns text into a definition,
// hangs the parts under a fresh stage and adds the root timelines to that stage. The tests then
// look at tracks directly, or start an id through the backend and let Run advance the clock. Build
// comes before the helpers, since it fills the stage and parts they read. The loop ids passed to
// it decide which timelines replay, and the first one also decides which parts start visible.
class FlashXmlBuild : public ::testing::Test {
protected:
    // Gives the sheet quads 0 to 5, so the quads 2 and 3 used below exist while 99 and -7 do not.
    void SetUp() override { sheets.Add("fx_sleep", 6); }

    // Builds the parts of `body` under a fresh stage with the given loop ids.
    void Build(const std::string& body, int firstLoop = 0, int secondLoop = -1) {
        definition =
            FlashXmlImporter::ParseText("<FlashAnimation src=\"fx_sleep\">" + body + "</FlashAnimation>");
        stage = std::make_shared<BaseElement>();
        // Emptied before building so that parts[0] is the first Image of this body.
        parts.clear();
        Backend::BuildParts(*definition, *stage, parts, firstLoop, secondLoop);
        Backend::BuildRootTimelines(*definition, *stage, firstLoop, secondLoop);
    }
    // The track pointer is dereferenced unchecked, so ask only for a timeline and a track that the
    // build has made.
    const Track& TrackOf(const FlashXmlImage& part, int id, int type) {
        return *part.timelines.at(id)->tracks[type];
    }
    // Steps the stage by 10 ms. The float sum can fall just short of the limit and allow one step
    // more, so the tests keep their checks well away from the key frame times.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 0.01f) stage->Update(0.01f);
    }

    // Declared first and therefore destroyed last: the stage and parts are gone before the shared
    // resource manager is reset and the fake platform is taken down.
    testing::AtlasSheets sheets;
    std::shared_ptr<const FlashXmlAnimationDefinition> definition;
    std::shared_ptr<BaseElement> stage;
    // Shares ownership with the stage: the same objects are its children, in file order.
    std::vector<std::shared_ptr<FlashXmlImage>> parts;
};

TEST_F(FlashXmlBuild, PartsTakeTheirPlacesAndSizesAtTheStageScale) {
    Build(R"(<Image name="a" src="fx_sleep" quadToDraw="3" anchorX="5" anchorY="6" rotationCenterX="7"
                    rotationCenterY="8"><Timeline ID="0"><Pos>1,1(0)@0</Pos></Timeline></Image>
             <Image src="fx_sleep"><Timeline ID="2"><Pos>1,1(0)@0</Pos></Timeline></Image>)");
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(stage->GetChild(0), parts[0]);
    EXPECT_EQ(stage->GetChild(1), parts[1]);
    const FlashXmlImage& a = *parts[0];
    EXPECT_EQ(a.quadToDraw, 3);
    // The fraction is dropped, not rounded: 30 / 1.56 is 19.2 and gives 19, while 40 / 1.56 is
    // 25.6 and still gives 25.
    EXPECT_EQ(a.width, 19);   // 30 / 1.56
    EXPECT_EQ(a.height, 25);  // 40 / 1.56
    EXPECT_EQ(a.anchor, Anchor::TopLeft);
    EXPECT_EQ(a.parentAnchor, Anchor::TopLeft);
    EXPECT_TRUE(a.hasCustomAnchor);
    EXPECT_EQ(a.customAnchorX, 5);
    EXPECT_EQ(a.customAnchorY, 6);
    EXPECT_EQ(a.rotationCenterX, 7);
    EXPECT_EQ(a.rotationCenterY, 8);
    EXPECT_TRUE(parts[0]->visible);   // has the first loop id
    EXPECT_FALSE(parts[1]->visible);  // does not
    // Timeline 0 replays because 0 is the first loop id; a timeline outside both loop ids plays
    // once, as the next test shows.
    EXPECT_EQ(parts[0]->timelines.at(0)->timelineLoopType, Timeline::REPLAY);
}

TEST_F(FlashXmlBuild, KeyFramesKeepTheirTracksWithMappedTransitions) {
    Build(R"(<Image src="fx_sleep"><Timeline ID="1">
               <Pos>10,20(0)@0+30,40(2)@0.5</Pos><Scale>2,3(1)@0</Scale><Rot>45(3)@1</Rot>
               <Skew>4,5(6)@0</Skew><Color>1,0.5,0.25,0.75(7)@0+1,1,1,1(-1)@1</Color></Timeline></Image>)");
    const FlashXmlImage& part = *parts[0];
    const Timeline& timeline = *part.timelines.at(1);
    EXPECT_EQ(timeline.timelineLoopType, Timeline::PLAY_ONCE);
    EXPECT_EQ(timeline.maxKeyFrames, 4);
    const Track& pos = TrackOf(part, 1, TrackType::Position);
    ASSERT_EQ(pos.keyFramesCount, 2);
    EXPECT_EQ(pos.keyFrames[0], KeyFrame::MakePos(Transition::FlashLinear, 10, 20, 0));
    // The time is kept as written, counted from the previous key frame, and code 2 becomes QuadIn.
    EXPECT_EQ(pos.keyFrames[1], KeyFrame::MakePos(Transition::QuadIn, 30, 40, 0.5f));
    EXPECT_EQ(TrackOf(part, 1, TrackType::Scale).keyFrames[0],
              KeyFrame::MakeScale(Transition::Jump, 2, 3, 0));
    EXPECT_EQ(TrackOf(part, 1, TrackType::Rotation).keyFrames[0],
              KeyFrame::MakeRotation(Transition::QuadOut, 45, 1));
    EXPECT_EQ(TrackOf(part, 1, TrackType::Skew).keyFrames[0], KeyFrame::MakeSkew(Transition::Hold, 4, 5, 0));
    const Track& color = TrackOf(part, 1, TrackType::Color);
    // Codes 7 and -1 lie outside the table and fall back to Linear, which is a different
    // transition from the FlashLinear of code 0.
    EXPECT_EQ(color.keyFrames[0],
              KeyFrame::MakeColor(Transition::Linear, RGBAColor{1, 0.5f, 0.25f, 0.75f}, 0));
    EXPECT_EQ(color.keyFrames[1].transitionType, Transition::Linear);
}

TEST_F(FlashXmlBuild, TransitionTable) {
    // The position in this array is the code in the file; codes 0 to 6 are the whole table.
    const int expected[] = {Transition::FlashLinear, Transition::Jump,      Transition::QuadIn,
                            Transition::QuadOut,     Transition::QuadInOut, Transition::QuadOutIn,
                            Transition::Hold};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Backend::MapTransition(i), expected[i]) << i;
    for (int other : {7, -1, 1000}) EXPECT_EQ(Backend::MapTransition(other), Transition::Linear);
}

TEST_F(FlashXmlBuild, ActionsTargetSelfOrTheLastPartOfAName) {
    Build(R"(<Image name="eye" src="fx_sleep"/><Image name="eye" src="fx_sleep"/>
             <Image name="body" src="fx_sleep"><Timeline ID="0"><Action>
               AC_SV,eye,0,1(0)@0+AC_SDQ,eye,3,0(0)@0+AC_SV,nobody,0,1(0)@0+AC_XX,self,1,1(0)@0+
               AC_SV,eye,0,0(0)@0.5+AC_SV,nobody,0,0(0)@0.25+AC_SAP,self,1.5,-2(0)@0.25+AC_SRC,self,x,2(0)@0
             </Action></Timeline></Image>)");
    // The eight pieces form four groups, opened at 0, 0.5, 0.25 and 0.25. The first four pieces
    // share the opening group, where the unknown target and the unknown code AC_XX are dropped,
    // leaving two actions. The third group holds nothing but the unknown target, so three key
    // frames remain.
    const Track& actions = TrackOf(*parts[2], 0, TrackType::Action);
    ASSERT_EQ(actions.keyFramesCount, 3);  // the group of only an unknown target adds no key frame
    const TimelineActionList& first = *actions.keyFrames[0].value.action.actionSet;
    ASSERT_EQ(first.size(), 2u);
    // Two parts are called "eye" and the later one wins. The action refers to its target weakly,
    // hence the lock.
    EXPECT_EQ(first[0]->actionTarget.lock(), parts[1]);
    EXPECT_EQ(first[0]->data.actionName, "ACTION_SET_VISIBLE");
    EXPECT_EQ(first[0]->data.actionSubParam, 1);
    EXPECT_EQ(first[1]->data.actionName, "ACTION_SET_DRAWQUAD");
    EXPECT_EQ(first[1]->data.actionParam, 3);
    EXPECT_FLOAT_EQ(actions.keyFrames[1].timeOffset, 0.5f);
    const TimelineActionList& last = *actions.keyFrames[2].value.action.actionSet;
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last[0]->actionTarget.lock(), parts[2]);
    EXPECT_EQ(last[0]->data.actionName, "ACTION_SET_CUSTOM_ANCHOR");
    EXPECT_EQ(last[0]->data.actionParamFloat, 1.5f);
    EXPECT_EQ(last[0]->data.actionSubParamFloat, -2);
    EXPECT_EQ(last[1]->data.actionName, "ACTION_SET_ROTATION_CENTER");
    // The "x" is no number, so it reads as 0 and the action is kept.
    EXPECT_EQ(last[1]->data.actionParamFloat, 0);

    // Starting id 0 hides both eyes, as neither has that timeline. The body's first key frame runs
    // later, during the updates, and so can show the second eye again.
    Backend::PlayTimeline(parts, 0);
    Run(0.1f);
    EXPECT_TRUE(parts[1]->visible);
    EXPECT_EQ(parts[1]->quadToDraw, 3);
    EXPECT_FALSE(parts[0]->visible);  // no timeline 0: stopped and hidden
    // About 0.6 s have now passed, beyond the key frame at 0.5 s that hides the eye.
    Run(0.5f);
    EXPECT_FALSE(parts[1]->visible);
}

TEST_F(FlashXmlBuild, ActionNumbersReadAsIntegersThenRoundedFloats) {
    EXPECT_EQ(Backend::ParseActionInt(" 12 "), 12);
    // Halves go to the even neighbour: 2.5 gives 2, but 3.5 gives 4.
    EXPECT_EQ(Backend::ParseActionInt("2.5"), 2);
    EXPECT_EQ(Backend::ParseActionInt("3.5"), 4);
    EXPECT_EQ(Backend::ParseActionInt("-1.5"), -2);
    EXPECT_EQ(Backend::ParseActionInt("1e3"), 1000);
    // Too large for a 32-bit integer, so it reads as 0 instead of being clamped.
    EXPECT_EQ(Backend::ParseActionInt("3e9"), 0);
    EXPECT_EQ(Backend::ParseActionInt("x"), 0);
    EXPECT_EQ(Backend::ParseActionFloat("0.25"), 0.25f);
    EXPECT_EQ(Backend::ParseActionFloat("y"), 0);
}

TEST_F(FlashXmlBuild, EmptyTimelinesHideThePartWhileAllEmptyTracksMakeNoTimeline) {
    // Id 2 has no timeline and gets a hiding one, id 0 already has a real one, and id 1 is
    // declared without any key frames.
    Build(R"(<Image src="fx_sleep"><Timeline ID="1"/><Timeline ID="0"><Pos>1,1(0)@0</Pos></Timeline>
             <EmptyTimelines>2;0</EmptyTimelines></Image>)",
          0, 2);
    FlashXmlImage& part = *parts[0];
    EXPECT_FALSE(part.timelines.contains(1));
    ASSERT_TRUE(part.timelines.contains(2));
    // Generated hiding timelines follow the loop ids too: 2 was passed as the second one.
    EXPECT_EQ(part.timelines.at(2)->timelineLoopType, Timeline::REPLAY);
    EXPECT_EQ(TrackOf(part, 0, TrackType::Position).keyFramesCount, 1);  // timeline 0 kept, not hidden

    Backend::PlayTimeline(parts, 2);
    Run(0.05f);
    EXPECT_FALSE(part.visible);  // through its hidden timeline
    EXPECT_TRUE(Backend::IsTimelinePlaying(parts, 2));

    // Asking for an id the part lacks also stops what was playing, so the looping timeline 2
    // cannot go on driving a hidden part.
    Backend::PlayTimeline(parts, 1);
    EXPECT_FALSE(part.visible);
    EXPECT_EQ(part.currentTimelineId, -1);
    EXPECT_EQ(part.currentTimeline, nullptr);
    EXPECT_FALSE(Backend::IsTimelinePlaying(parts, 1));
}

TEST_F(FlashXmlBuild, RootTimelinesOnlyMeasureTime) {
    Build(
        R"(<Timeline ID="0"><Action>AC_SV,a,0,1(0)@0.5+AC_SDQ,a,1,0(0)@0+AC_SV,a,0,0(0)@1</Action></Timeline>
             <Timeline ID="3"/>)",
        3);
    const Timeline& root = *stage->timelines.at(0);
    const Track& track = *root.tracks[TrackType::Action];
    // Three pieces make two groups, because the AC_SDQ piece at time 0 joins the one before it.
    // The second offset counts from the first, so the timeline lasts 1.5 s.
    ASSERT_EQ(track.keyFramesCount, 2);
    EXPECT_FLOAT_EQ(track.keyFrames[0].timeOffset, 0.5f);
    EXPECT_FLOAT_EQ(track.keyFrames[1].timeOffset, 1.0f);
    EXPECT_TRUE(track.keyFrames[0].value.action.actionSet->empty());
    // Unlike on a part, a root timeline without key frames is still created.
    EXPECT_EQ(stage->timelines.at(3)->timelineLoopType, Timeline::REPLAY);

    Backend::PlayRootTimeline(*stage, 0);
    EXPECT_EQ(stage->currentTimelineId, 0);
    Backend::PlayRootTimeline(*stage, 9);
    EXPECT_EQ(stage->currentTimelineId, -1);
}

TEST_F(FlashXmlBuild, DurationsAreTheLongestTrackSum) {
    FlashXmlTimelineDefinition timeline;
    timeline.Pos = {{0, 0.5f}, {0, 0.5f}};
    timeline.Color = {{0, 1.5f}};
    timeline.Action = {{0, 0.25f, {}}};
    // Position sums to 1.0, colour to 1.5 and action to 0.25; the tracks run side by side, so the
    // largest sum counts and not the total of 2.75.
    EXPECT_FLOAT_EQ(Backend::ComputeTimelineDurationSeconds(timeline), 1.5f);
}

TEST_F(FlashXmlBuild, AQuadTheAtlasLacksLeavesThePartEmptyInsteadOfFailing) {
    Build(R"(<Image name="a" src="fx_sleep" quadToDraw="99"><Timeline ID="0">
               <Action>AC_SDQ,self,-7,0(0)@0.1+AC_SDQ,self,1e9,0(0)@0.1+AC_SDQ,self,2,0(0)@0.1</Action>
             </Timeline></Image>)");
    // The requested number is kept although nothing can be drawn for it; the zero width marks the
    // empty part.
    EXPECT_EQ(parts[0]->quadToDraw, 99);
    EXPECT_EQ(parts[0]->width, 0);
    Backend::PlayTimeline(parts, 0);
    // Covers the actions at 0.1 s and 0.2 s, whose quads are both missing, and stops before the
    // one at 0.3 s.
    Run(0.25f);
    EXPECT_EQ(parts[0]->width, 0);
    Run(0.1f);
    // A valid quad brings the part back, with its size taken from the atlas again.
    EXPECT_EQ(parts[0]->quadToDraw, 2);
    EXPECT_EQ(parts[0]->width, 19);
}

TEST_F(FlashXmlBuild, AnImageTheResourcesCannotLoadFailsTheBuild) {
    // The importer accepts the name fx_pause, but the fixture adds no such sheet, so the failure
    // comes from loading the texture while building and not from parsing.
    definition = FlashXmlImporter::ParseText(
        R"(<FlashAnimation src="fx_sleep"><Image src="fx_pause"/></FlashAnimation>)");
    stage = std::make_shared<BaseElement>();
    EXPECT_THROW(Backend::BuildParts(*definition, *stage, parts, 0, -1), std::exception);
}

}  // namespace
}  // namespace corvx
