// A touch slot's gesture: when it is active, when its trace starts, and how long its cut segments live.
#include <gtest/gtest.h>

#include "game/FingerCut.h"
#include "game/TouchSlots.h"
#include "visual/traces/FingerTraceFactory.h"

namespace corvx {
namespace {

TEST(PointerGesture, MoveWithoutBeginIsRefusedButReportsThePosition) {
    PointerGestureState gesture;
    gesture.current = {4, 5};
    Vector previous{-1, -1};
    EXPECT_FALSE(gesture.Move(previous, 10, 10, 10, 10));
    EXPECT_EQ(previous, (Vector{4, 5}));
}

TEST(PointerGesture, TraceStartsAfterTenWorldUnitsAndATapLeavesNone) {
    PointerGestureState gesture;
    auto trace = FingerTraceFactory::Create(0);
    gesture.trace = trace;
    gesture.Begin(100, 100, 100, 100);
    Vector previous;
    ASSERT_TRUE(gesture.Move(previous, 106, 100, 106, 100));  // 6 units: not yet
    EXPECT_FALSE(trace->hasLastPoint);
    ASSERT_TRUE(gesture.Move(previous, 110, 100, 110, 100));  // exactly 10: starts and takes the point
    EXPECT_EQ(previous, (Vector{106, 100}));
    EXPECT_TRUE(trace->hasLastPoint);
    EXPECT_EQ(trace->lastPoint, (Vector{110, 100}));
    gesture.End();
    EXPECT_FALSE(trace->strokeActive);

    gesture.Begin(50, 50, 50, 50);
    gesture.End();  // a tap draws nothing
    EXPECT_FALSE(trace->hasLastPoint);
}

TEST(PointerGesture, BeginWhileActiveKeepsTheFirstStart) {
    PointerGestureState gesture;
    gesture.Begin(1, 2, 10, 20);
    gesture.Begin(3, 4, 30, 40);
    EXPECT_EQ(gesture.start, (Vector{10, 20}));
    EXPECT_EQ(gesture.current, (Vector{1, 2}));
}

TEST(PointerGesture, CutSegmentsLiveATenthOfASecondAndOutliveTheGesture) {
    PointerGestureState gesture;
    gesture.Begin(0, 0, 0, 0);
    gesture.cuts.push_back(std::make_shared<FingerCut>(Vector{0, 0}, Vector{1, 1}));
    gesture.End();
    int steps = 0;
    while (!gesture.cuts.empty() && steps < 100) {
        gesture.UpdateVisuals(0.016f);
        ++steps;
    }
    // 0.016 s steps: alive after 6 steps (0.096 s), gone on the 7th.
    EXPECT_EQ(steps, 7);
}

TEST(PointerGesture, ResetForgetsSegmentsAndPositions) {
    PointerGestureState gesture;
    gesture.Begin(5, 5, 5, 5);
    gesture.cuts.push_back(std::make_shared<FingerCut>());
    gesture.Reset();
    EXPECT_FALSE(gesture.active);
    EXPECT_TRUE(gesture.cuts.empty());
    EXPECT_EQ(gesture.current, (Vector{0, 0}));
}

TEST(TouchSlots, TheMouseAndAFingerNeverShareASlot) {
    TouchSlots slots;
    EXPECT_EQ(slots.Take(0), 0);  // the mouse is pointer 0
    EXPECT_EQ(slots.Take(7), 1);  // a finger takes the next slot, not the mouse's
    EXPECT_EQ(slots.Find(0), 0);
    EXPECT_EQ(slots.Release(0), 0);
    EXPECT_EQ(slots.HeldBy(0), TouchSlots::Free);
    EXPECT_EQ(slots.Take(8), 0);
    EXPECT_EQ(slots.Find(7), 1);
}

TEST(TouchSlots, ASixthTouchAndARepeatedPressAreDropped) {
    TouchSlots slots;
    for (int id = 1; id <= 5; ++id) EXPECT_EQ(slots.Take(id), id - 1);
    EXPECT_EQ(slots.Take(6), -1);
    EXPECT_EQ(slots.Release(3), 2);
    EXPECT_EQ(slots.Take(1), -1);  // still held
    EXPECT_EQ(slots.Release(42), -1);
}

}  // namespace
}  // namespace corvx
