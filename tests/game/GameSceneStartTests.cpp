// What the start of a built level does beyond the camera and the title (the candy's highlight and its
// first blink, the presence, the input reset), and the scene's answers to its elements' timelines.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/GameScene.h"
#include "game/SceneMechanismFakes.h"
#include "platform/PlatformServices.h"
#include "support/FrameState.h"
#include "support/RecordingRenderBackend.h"
#include "support/RecordingTargetBackend.h"
#include "visual/Animation.h"
#include "visual/KeyFrame.h"
#include "visual/TextureKit.h"
#include "visual/Timeline.h"

namespace corvx {
namespace {

// Owns the parsed document. The element passed to BuildLevel is only a handle into `doc`, so a
// LevelDoc has to live until the build returns. A parse failure is reported with EXPECT, because
// the fatal ASSERT macros return from the function and cannot be used in a constructor.
struct LevelDoc {
    pugi::xml_document doc;
    explicit LevelDoc(const std::string& settings) {
        // The map and the candy of each test end up side by side in this single layer.
        const std::string text = "<root><layer name=\"settings\">" + settings + "</layer></root>";
        EXPECT_TRUE(doc.load_string(text.c_str()));
    }
};

// Both key frames hold the same opaque white, so playing the timeline only lets time pass, from 0
// to 1 s. Tests that never play it need just its address, by which the scene tells one timeline
// from another.
std::shared_ptr<Timeline> OneSecond() {
    auto timeline = std::make_shared<Timeline>(2);
    timeline->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, {1, 1, 1, 1}, 0));
    timeline->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, {1, 1, 1, 1}, 1));
    return timeline;
}

// A monster's sleep that never wakes; `holds`: the night's, which keeps the monster from idling.
class Asleep : public IMonsterSleep {
public:
    // In the initialiser the outer `holds` is the member and the inner one the parameter.
    explicit Asleep(bool holds = true) : holds(holds) {}
    bool IsAwake() const override { return false; }
    bool HoldsMonster() const override { return holds; }
    void ClearPresentation() override {}
    bool holds;
};

// SetUp installs the texture lookup before a test calls Build, so a test that wants other pictures
// or platform services has to replace them between the two. Build only loads the level; each test
// starts it, or sends the scene its timeline events, by itself.
class GameSceneStartTest : public ::testing::Test {
protected:
    // Declared before the scene, so it is constructed first and destroyed after the fixture has
    // let go of the scene.
    testing::ScopedRecordingBackend backend;
    std::shared_ptr<GameScene> scene = std::make_shared<GameScene>();
    std::vector<std::string> asked;

    void SetUp() override {
        std::vector<Rectangle> quads;
        // Eleven 10x10 quads in a row: the last starts at x = 100 and ends at 110, exactly the
        // texture's width.
        for (int i = 0; i < 11; ++i) quads.push_back({static_cast<float>(10 * i), 0, 10, 10});
        const auto fx = testing::MakeTexture(110, 10, quads);
        // Every name but the highlight's gives null, so the level is built without its other
        // pictures. The lambda keeps a raw `this`, which holds as long as the scene does not
        // outlive the fixture.
        scene->textures = [this, fx](std::string_view name) -> std::shared_ptr<Texture2D> {
            asked.emplace_back(name);
            return name == "candies/obj_candy_fx" ? fx : nullptr;
        };
    }
    // The temporary LevelDoc lives to the end of the whole expression, hence through BuildLevel. A
    // failing ASSERT leaves only this helper, and the calling test runs on.
    void Build(const std::string& settings) {
        ASSERT_TRUE(scene->BuildLevel(LevelDoc(settings).doc.document_element(), "maps/test.xml"));
    }
};

TEST_F(GameSceneStartTest, TheCandyGetsItsHighlightAndBlinksOneSecondAfterTheStart) {
    Build(R"(<map width="853" height="480"/><candy x="100" y="100"/>)");
    scene->Starter().StartLevel();
    const auto& body = scene->Bodies().candies[0]->WholeBody;
    ASSERT_NE(body->Highlight, nullptr);
    EXPECT_EQ(body->Highlight->parent, body->Visual.get());
    EXPECT_FALSE(body->Highlight->visible);  // the frame draws it itself, additively
    EXPECT_FLOAT_EQ(body->Highlight->scaleX, 0.71f);
    EXPECT_EQ(body->Highlight->currentTimeline, nullptr);
    // The two updates lie on either side of the one-second delay: 0.9 s is too early, 0.9 + 0.2 =
    // 1.1 s is past it.
    scene->dispatcher->Update(0.9f);
    EXPECT_EQ(body->Highlight->currentTimeline, nullptr);
    scene->dispatcher->Update(0.2f);
    ASSERT_NE(body->Highlight->currentTimeline, nullptr);
    EXPECT_EQ(body->Highlight->currentTimelineId, 0);
    EXPECT_EQ(body->Highlight->currentTimeline->state, Timeline::PLAYING);
    // A second start keeps the one highlight.
    const auto first = body->Highlight;
    scene->Starter().StartLevel();
    EXPECT_EQ(body->Highlight, first);
}

TEST_F(GameSceneStartTest, WithoutTheHighlightPictureTheCandyStartsWithoutIt) {
    // This has to come before Build, as it takes away the lookup that SetUp installed.
    scene->textures = nullptr;
    Build(R"(<map width="853" height="480"/><candy x="100" y="100"/>)");
    scene->Starter().StartLevel();
    EXPECT_EQ(scene->Bodies().candies[0]->WholeBody->Highlight, nullptr);
    // There is nothing to assert here: the update runs past the one-second delay, and the test
    // passes if the missing highlight is tolerated.
    scene->dispatcher->Update(2.0f);  // the blink finds nothing to play
}

TEST_F(GameSceneStartTest, TheStartTellsThePresenceAndDropsHeldInputAndGestures) {
    auto presence = std::make_shared<testing::RecordingRichPresence>();
    auto cursor = std::make_shared<testing::RecordingCursor>();
    PlatformServices::RichPresence = presence;
    PlatformServices::Cursor = cursor;
    Build(R"(<map width="853" height="480"/><candy x="100" y="100"/>)");
    // The gesture starts at 10, so the 0 expected below can only come from the reset.
    scene->Input().pointerGestures[2].Begin(10, 10, 10, 10);
    scene->Starter().StartLevel();
    // The fakes were installed before Build, so these counts cover building and starting together.
    EXPECT_EQ(presence->levelCalls, 1);
    EXPECT_EQ(cursor->resets, 1);
    EXPECT_FLOAT_EQ(scene->Input().pointerGestures[2].start.X, 0);
}

TEST_F(GameSceneStartTest, TheMainCandysAppearanceEndingRestoresItsLooks) {
    Build(R"(<map width="853" height="480"/><candy x="100" y="100"/>)");
    BaseElement& visual = *scene->Bodies().candies[0]->WholeBody->Visual;
    auto appearance = OneSecond();
    visual.AddTimelinewithID(appearance, 2);
    // Both values differ from the restored ones, so that each restoration shows up on its own.
    visual.color = {1, 1, 1, 0.25f};
    visual.passTransformationsToChildren = true;

    // The end of a timeline that belongs to another element must leave the candy alone, so the
    // alpha stays at 0.25.
    auto other = std::make_shared<BaseElement>();
    auto unrelated = OneSecond();
    other->AddTimelinewithID(unrelated, 0);
    scene->TimelineFinished(unrelated.get());
    EXPECT_FLOAT_EQ(visual.color.a, 0.25f);

    scene->TimelineFinished(appearance.get());
    EXPECT_FLOAT_EQ(visual.color.a, 1);
    EXPECT_FALSE(visual.passTransformationsToChildren);
    EXPECT_EQ(scene->Starter().HandIntro(), nullptr);  // no hand intro runs
}

TEST_F(GameSceneStartTest, TheSceneAsDelegateHearsTheEndOfItsElementsTimelines) {
    Build(R"(<map width="853" height="480"/><candy x="100" y="100"/>)");
    BaseElement& visual = *scene->Bodies().candies[0]->WholeBody->Visual;
    auto appearance = OneSecond();
    appearance->delegate = scene;
    visual.AddTimelinewithID(appearance, 2);
    visual.color = {1, 1, 1, 0.5f};
    visual.PlayTimeline(2);
    // One update of 1.5 s runs past the last key frame at 1 s, so the timeline ends inside this
    // call and the test need not call TimelineFinished itself.
    visual.Update(1.5f);
    EXPECT_FLOAT_EQ(visual.color.a, 1);
}

TEST_F(GameSceneStartTest, AnAwakeMonsterFidgetsOnTheSecondKeyFrameOfItsIdleLoopWhenItsCountRunsOut) {
    Build(R"(<map width="853" height="480"/><candy x="100" y="100"/>)");
    auto monster = std::make_shared<BaseElement>();
    auto idleLoop = OneSecond();
    monster->AddTimelinewithID(idleLoop, 0);
    // The blink count starts at 3 and the idle count at 2, so the fidget is due on the second
    // counted cycle and the blink on the third.
    auto target = std::make_shared<TargetContext>(3, 2);
    auto recorder = std::make_shared<testing::RecordingTargetBackend>(monster);
    target->element = monster;
    target->backend = recorder;
    scene->targets = {target};
    const KeyFrame frame = KeyFrame::MakeColor(Transition::Linear, {1, 1, 1, 1}, 0);

    // Had index 0 counted too, the idle count would already be 0 after the next call instead of 1.
    scene->TimelinereachedKeyFramewithIndex(idleLoop.get(), frame, 0);  // not the counting key frame
    scene->TimelinereachedKeyFramewithIndex(idleLoop.get(), frame, 1);
    EXPECT_EQ(recorder->idleVariants, 0);
    EXPECT_EQ(target->idle.IdleCountdown(), 1);
    scene->TimelinereachedKeyFramewithIndex(idleLoop.get(), frame, 1);
    EXPECT_EQ(recorder->idleVariants, 1);
    // The new count is not fixed, so only its inclusive range, 5 to 20, can be checked.
    EXPECT_GE(target->idle.IdleCountdown(), 5);
    EXPECT_LE(target->idle.IdleCountdown(), 20);
    // The third cycle is a blink: the blink count starts again at 3.
    scene->TimelinereachedKeyFramewithIndex(idleLoop.get(), frame, 1);
    EXPECT_EQ(target->idle.BlinkCountdown(), 3);

    // A monster held asleep (as on a night level) does not count its cycles.
    auto sleeping = std::make_shared<TargetContext>(3, 1);
    sleeping->element = monster;
    sleeping->backend = recorder;
    sleeping->sleep = std::make_shared<Asleep>();
    // The list is replaced, not extended: both contexts share the monster and its loop, so the
    // first would go on counting too.
    scene->targets = {sleeping};
    scene->Monsters().IdleKeyFrame(idleLoop.get(), 1);
    // With the count at 1, a single counted cycle would have set off a fidget.
    EXPECT_EQ(sleeping->idle.IdleCountdown(), 1);
    EXPECT_EQ(recorder->idleVariants, 1);
    // Asleep after eating on a day level, it is not held: its cycles count on.
    sleeping->sleep = std::make_shared<Asleep>(false);
    // The same count now goes from 1 to 0 and fidgets; the shared recorder adds this to the one
    // from the first context.
    scene->Monsters().IdleKeyFrame(idleLoop.get(), 1);
    EXPECT_EQ(recorder->idleVariants, 2);
}

}  // namespace
}  // namespace corvx
