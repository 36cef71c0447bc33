// Tests of frame animations: the quads they show over time, loops, lists, chaining and extra actions.
#include "visual/Animation.h"

#include <gtest/gtest.h>

#include <vector>

#include "visual/ElementProbes.h"
#include "visual/TextureKit.h"
#include "visual/Timeline.h"

namespace corvx {
namespace {

using testing::Journal;
using testing::MakeTexture;
using testing::Probe;

// Checks frame animations by the quad they show after fixed time steps. Each test adds its
// animations to the fixture's eight-frame element under chosen ids, then lets Play start one and
// collect `quadToDraw`. The first entry is taken before any update, so n steps give n + 1 entries.
class AnimationTest : public ::testing::Test {
protected:
    // Eight 10-pixel-wide frames of growing height, so the size shows the frame too.
    std::shared_ptr<Animation> animation = [] {
        auto a = std::make_shared<Animation>();
        std::vector<Rectangle> frames;
        // Frame i starts at x = 10i and is 1 + i high: frame 2 is 3 high, and frame 7 fills the
        // last column of the 80 by 8 texture.
        for (int i = 0; i < 8; ++i) frames.push_back({10.0f * i, 0, 10, 1.0f + i});
        a->InitWithTexture(MakeTexture(80, 8, frames));
        return a;
    }();

    // The quad shown after each of `steps` updates of `delta`.
    std::vector<int> Play(int id, int steps, float delta) {
        animation->PlayTimeline(id);
        std::vector<int> shown{animation->quadToDraw};
        for (int i = 0; i < steps; ++i) {
            animation->Update(delta);
            shown.push_back(animation->quadToDraw);
        }
        return shown;
    }
};

TEST_F(AnimationTest, ReplayShowsEveryFrameForAFullDelay) {
    animation->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, 0.1f, Timeline::REPLAY, 3, 2, 4);
    // Frames change at 0.1 and 0.2 seconds, and the loop lasts 3 * 0.1 = 0.3 so that frame 4 gets
    // its full delay. The update that lands on 0.3 still shows 4; the one at 0.35 is back on 2.
    EXPECT_EQ(Play(0, 7, 0.05f), (std::vector<int>{2, 2, 3, 3, 4, 4, 4, 2}));
    EXPECT_NEAR(animation->timelines.at(0)->length, 0.3f, 1e-6);
    EXPECT_EQ(animation->height, 3) << "each frame resizes the image";
}

TEST_F(AnimationTest, PlayOnceStopsOnTheLastFrame) {
    animation->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(1, 0.1f, Timeline::PLAY_ONCE, 3, 2, 4);
    EXPECT_EQ(Play(1, 6, 0.05f), (std::vector<int>{2, 2, 3, 3, 4, 4, 4}));
    // Played once, the animation ends as frame 4 appears, after two delays: 0.2 seconds rather
    // than the 0.3 of the replayed one.
    EXPECT_NEAR(animation->timelines.at(1)->length, 0.2f, 1e-6);
    EXPECT_EQ(animation->timelines.at(1)->state, Timeline::STOPPED);
}

TEST_F(AnimationTest, ListedFramesFollowTheFirst) {
    // The count of 4 includes the first frame: 7, then the three listed.
    animation->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, 0.1f, Timeline::PLAY_ONCE, 4, 7, 0,
                                                                     {1, 5, 0});
    EXPECT_EQ(Play(0, 3, 0.1f), (std::vector<int>{7, 1, 5, 0}));

    // A count of 4 needs three listed frames; one is too few and must throw.
    EXPECT_THROW(animation->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(1, 0.1f, 0, 4, 7, 0, {1}),
                 std::out_of_range);
}

TEST_F(AnimationTest, SwitchPlaysTheNextAnimationAfterTheDelay) {
    animation->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, 0.1f, Timeline::PLAY_ONCE, 2, 0, 1);
    animation->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(1, 0.1f, Timeline::REPLAY, 2, 5, 6);
    // Animation 0 reaches its last frame at 0.1 seconds and holds it for the delay of 0.2, so
    // frame 5 appears at 0.3, the third update.
    animation->SwitchToAnimationatEndOfAnimationDelay(1, 0, 0.2f);
    EXPECT_EQ(Play(0, 4, 0.1f), (std::vector<int>{0, 1, 1, 5, 6}));
    EXPECT_EQ(animation->currentTimelineId, 1);
}

TEST_F(AnimationTest, AddedActionsFireWithTheirFrameAndItsLoopTwin) {
    auto journal = std::make_shared<Journal>();
    auto probe = Probe::Make("probe", journal);
    animation->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, 0.1f, Timeline::REPLAY, 2, 0, 1);
    // Key frame 1 is the last frame; key frame 2 shares its action list.
    animation->SetActionTargetParamSubParamAtIndexforAnimation("ACTION_SET_VISIBLE", probe, 0, 0, 1, 0);
    // Animation 0 has no key frame 9, and no animation 7 was added. Both calls must do nothing,
    // which the journal shows by holding no further entries.
    animation->SetActionTargetParamSubParamAtIndexforAnimation("ACTION_SET_VISIBLE", probe, 0, 0, 9, 0);
    animation->SetActionTargetParamSubParamAtIndexforAnimation("ACTION_SET_VISIBLE", probe, 0, 0, 0, 7);

    // The two updates reach key frame 1 at 0.1 seconds and key frame 2 at 0.2, so the one added
    // action is journalled twice.
    Play(0, 2, 0.1f);
    EXPECT_EQ(*journal, (std::vector<std::string>{"action ACTION_SET_VISIBLE 0 0 probe",
                                                  "action ACTION_SET_VISIBLE 0 0 probe"}));
}

}  // namespace
}  // namespace corvx
