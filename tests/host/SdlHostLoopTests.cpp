// The fixed-step clock: ticks per wall-clock second, the catch-up bound, frames only after ticks, pause.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "host/SdlHostLoop.h"

namespace corvx {
namespace {

struct Counts {
    std::vector<float> ticks;
    int frames = 0;
};

int32_t AdvanceTo(SdlHostLoop& loop, int64_t now, Counts& counts) {
    return loop.Advance(
        now, [&](float ms) { counts.ticks.push_back(ms); }, [&] { ++counts.frames; });
}

TEST(SdlHostLoop, FirstCallOnlySetsTheClock) {
    SdlHostLoop loop;
    Counts counts;
    EXPECT_EQ(AdvanceTo(loop, 50'000'000, counts), 0);
    EXPECT_TRUE(loop.Started());
    EXPECT_EQ(counts.frames, 0);
    EXPECT_EQ(AdvanceTo(loop, 50'000'000 + SdlHostLoop::TickLength, counts), 1);
}

TEST(SdlHostLoop, OneSecondInSixtiethsRunsSixtyTicksOfSixteenMilliseconds) {
    SdlHostLoop loop;
    Counts counts;
    AdvanceTo(loop, 0, counts);
    int32_t total = 0;
    // Steps of exactly 1/60 s (166,666.67 ticks of 100 ns), rounded to whole ticks.
    for (int i = 1; i <= 60; ++i) total += AdvanceTo(loop, (10'000'000LL * i) / 60 + 1, counts);
    EXPECT_EQ(total, 60);
    EXPECT_EQ(counts.frames, 60);
    for (float ms : counts.ticks) EXPECT_EQ(ms, 16.0f);
}

TEST(SdlHostLoop, AStallIsCaughtUpByHalfASecondAtMost) {
    SdlHostLoop loop;
    Counts counts;
    AdvanceTo(loop, 0, counts);
    EXPECT_EQ(AdvanceTo(loop, 20'000'000, counts), 30);
    EXPECT_EQ(counts.frames, 1) << "a pass draws at most one frame";
}

TEST(SdlHostLoop, APassBelowOneTickRunsNothingAndDrawsNothing) {
    SdlHostLoop loop;
    Counts counts;
    AdvanceTo(loop, 0, counts);
    EXPECT_EQ(AdvanceTo(loop, SdlHostLoop::TickLength - 1, counts), 0);
    EXPECT_EQ(counts.frames, 0);
    EXPECT_EQ(loop.Accumulated(), SdlHostLoop::TickLength - 1);
}

TEST(SdlHostLoop, PausedRunsNoTickAndForgetsTheTime) {
    SdlHostLoop loop;
    Counts counts;
    AdvanceTo(loop, 0, counts);
    loop.paused = true;
    EXPECT_EQ(AdvanceTo(loop, 3'000'000, counts), 0);
    EXPECT_EQ(loop.Accumulated(), 0);
    loop.paused = false;
    EXPECT_EQ(AdvanceTo(loop, 3'000'000 + 100, counts), 0);
    EXPECT_EQ(counts.frames, 0);
}

TEST(SdlHostLoop, APauseDuringATickStopsTheTicksAndTheFrame) {
    SdlHostLoop loop;
    int frames = 0, ticks = 0;
    loop.ResetClock(0);
    const int32_t ran = loop.Advance(
        1'000'000,
        [&](float) {
            ++ticks;
            loop.paused = true;
        },
        [&] { ++frames; });
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(frames, 0);
}

TEST(SdlHostLoop, AResetForgetsTheTimeBeforeIt) {
    SdlHostLoop loop;
    Counts counts;
    AdvanceTo(loop, 0, counts);
    loop.ResetClock(4'000'000);
    EXPECT_EQ(AdvanceTo(loop, 4'000'000, counts), 0);
}

TEST(SdlHostLoop, MissingOperationsAreRefusedByName) {
    SdlHostLoop loop;
    try {
        loop.Advance(0, nullptr, [] {});
        FAIL();
    } catch (const std::invalid_argument& ex) {
        EXPECT_STREQ(ex.what(), "update");
    }
    try {
        loop.Advance(
            0, [](float) {}, nullptr);
        FAIL();
    } catch (const std::invalid_argument& ex) {
        EXPECT_STREQ(ex.what(), "draw");
    }
}

}  // namespace
}  // namespace corvx
