// The scene's pointer state on its own: five touch slots, each with its own trace of the chosen kind,
// faded, ended and reset together.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "game/SceneInput.h"

namespace corvx {
namespace {

// Follows the pointer state through its life: traces are installed, gestures begin and gather cut
// segments, the segments fade, and the slots are ended or reset. Ending the traces only makes the
// gestures inactive, while a reset also drops their segments and start point.
TEST(SceneInput, FiveSlotsEachWithItsOwnTraceOnceInstalled) {
    SceneInput input;
    ASSERT_EQ(input.pointerGestures.size(), static_cast<size_t>(SceneInput::PointerSlots));
    for (const PointerGestureState& gesture : input.pointerGestures) EXPECT_FALSE(gesture.trace);
    input.InstallSelectedTraces();
    // A set of addresses shrinks if two slots share a trace, so five entries without a null mean
    // one trace per slot.
    std::set<const FingerTrace*> traces;
    for (const PointerGestureState& gesture : input.pointerGestures) traces.insert(gesture.trace.get());
    EXPECT_EQ(traces.size(), 5u);
    EXPECT_EQ(traces.count(nullptr), 0u);
    EXPECT_FALSE(input.clickToCut);
    EXPECT_FALSE(input.easterEggPressed);
}

TEST(SceneInput, EndingTheTracesEndsEveryGestureButKeepsItsCutSegments) {
    SceneInput input;
    for (PointerGestureState& gesture : input.pointerGestures) {
        gesture.Begin(1, 1, 1, 1);
        gesture.cuts.push_back(std::make_shared<FingerCut>(Vector{0, 0}, Vector{1, 1}));
    }
    input.EndActiveFingerTraces();
    for (const PointerGestureState& gesture : input.pointerGestures) {
        EXPECT_FALSE(gesture.active);
        EXPECT_EQ(gesture.cuts.size(), 1u);
    }
}

TEST(SceneInput, EverySlotsSegmentsFadeWithTheVisualsAndAResetForgetsThem) {
    SceneInput input;
    // The first and last slots are used, so a loop that misses either end is caught.
    input.pointerGestures[0].cuts.push_back(std::make_shared<FingerCut>());
    input.pointerGestures[4].cuts.push_back(std::make_shared<FingerCut>());
    input.UpdatePointerGestureVisuals(0.05f);
    // Alpha drops by 0.5 in 0.05 s; the second equal step brings it to 0 and the segment is
    // removed.
    EXPECT_FLOAT_EQ(input.pointerGestures[0].cuts.at(0)->color.a, 0.5f);
    EXPECT_FLOAT_EQ(input.pointerGestures[4].cuts.at(0)->color.a, 0.5f);
    input.UpdatePointerGestureVisuals(0.05f);
    EXPECT_TRUE(input.pointerGestures[0].cuts.empty()) << "a tenth of a second in all";

    // The coordinates are not zero, so that a start of (0, 0) afterwards shows the reset.
    input.pointerGestures[2].Begin(5, 6, 7, 8);
    input.pointerGestures[2].cuts.push_back(std::make_shared<FingerCut>());
    input.ResetGestures();
    EXPECT_FALSE(input.pointerGestures[2].active);
    EXPECT_TRUE(input.pointerGestures[2].cuts.empty());
    EXPECT_EQ(input.pointerGestures[2].start, (Vector{0, 0}));
}

}  // namespace
}  // namespace corvx
