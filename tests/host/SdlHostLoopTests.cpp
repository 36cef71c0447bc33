// The fixed-step clock: ticks per wall-clock second, the catch-up bound, frames only after ticks, pause;
// and the stepped loop of scripted runs, one tick and one frame a pass whatever the wall clock does.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "host/SdlHostLoop.h"

namespace corvx {
namespace {

// Drives the host's loop with invented times in units of 100 ns, so no test sleeps or reads the
// real clock. Advance gets the time and two functions, calls the update once for each tick it runs
// and the draw at most once, and returns the number of ticks. A wall-clock loop needs a first call
// or a ResetClock before time counts, while a stepped loop, built with true, ticks on its first
// call. Counts gathers what the two functions saw, adding up over all the passes of a test.
struct Counts {
    std::vector<float> ticks;
    int frames = 0;
};

// Returns the ticks of this pass alone, whereas `counts` keeps running totals, so a test can check
// both.
int32_t AdvanceTo(SdlHostLoop& loop, int64_t now, Counts& counts) {
    return loop.Advance(
        now, [&](float ms) { counts.ticks.push_back(ms); }, [&] { ++counts.frames; });
}

TEST(SdlHostLoop, FirstCallOnlySetsTheClock) {
    SdlHostLoop loop;
    Counts counts;
    // The clock already reads 5 s. Counted as elapsed time, that would make the loop open with a
    // burst of catch-up ticks.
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
    // A pass draws at most once, so sixty frames from sixty passes mean that each pass ran exactly
    // one tick.
    EXPECT_EQ(counts.frames, 60);
    // Updates are told 16 ms, not 16.67, so sixty of them add up to 960 ms for each second of wall
    // time.
    for (float ms : counts.ticks) EXPECT_EQ(ms, 16.0f);
}

TEST(SdlHostLoop, AStallIsCaughtUpByHalfASecondAtMost) {
    SdlHostLoop loop;
    Counts counts;
    AdvanceTo(loop, 0, counts);
    // The stall is 2 s, or 120 ticks' worth; one pass runs only 30, which is half a second at
    // sixty a second.
    EXPECT_EQ(AdvanceTo(loop, 20'000'000, counts), 30);
    EXPECT_EQ(counts.frames, 1) << "a pass draws at most one frame";
}

TEST(SdlHostLoop, APassBelowOneTickRunsNothingAndDrawsNothing) {
    SdlHostLoop loop;
    Counts counts;
    AdvanceTo(loop, 0, counts);
    EXPECT_EQ(AdvanceTo(loop, SdlHostLoop::TickLength - 1, counts), 0);
    EXPECT_EQ(counts.frames, 0);
    // The time too short for a tick is kept, so short passes add up to one.
    EXPECT_EQ(loop.Accumulated(), SdlHostLoop::TickLength - 1);
}

TEST(SdlHostLoop, PausedRunsNoTickAndForgetsTheTime) {
    SdlHostLoop loop;
    Counts counts;
    AdvanceTo(loop, 0, counts);
    loop.paused = true;
    // A paused pass still moves the clock on to 3,000,000. Without that, the 0.3 s of pause would
    // come back as about 18 ticks on resuming; as it is, only the 100 units after it count.
    EXPECT_EQ(AdvanceTo(loop, 3'000'000, counts), 0);
    EXPECT_EQ(loop.Accumulated(), 0);
    loop.paused = false;
    EXPECT_EQ(AdvanceTo(loop, 3'000'000 + 100, counts), 0);
    EXPECT_EQ(counts.frames, 0);
}

TEST(SdlHostLoop, APauseDuringATickStopsTheTicksAndTheFrame) {
    SdlHostLoop loop;
    int frames = 0, ticks = 0;
    // Sets the start, so the single Advance below has 0.1 s to run, about six ticks. The pause set
    // by the first one must stop the rest.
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
    // Without the reset the next call would find 0.4 s to catch up, about 24 ticks.
    loop.ResetClock(4'000'000);
    EXPECT_EQ(AdvanceTo(loop, 4'000'000, counts), 0);
}

TEST(SdlHostLoop, MissingOperationsAreRefusedByName) {
    SdlHostLoop loop;
    try {
        // The functions are checked even on a call that has no tick to run, so a missing one shows
        // at once.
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

// The host's passes on a machine simulated on a fake clock: each frame drawn costs `drawCost` of wall time,
// each rest the host takes between passes 1.1 ms (what a 1 ms sleep takes). Returns the frames of 10 s.
int FramesInTenSeconds(int64_t drawCost) {
    constexpr int64_t kRest = 11'000;
    SdlHostLoop loop;
    int64_t now = 0;
    int frames = 0;
    while (now < 100'000'000) {
        const int32_t ticks = loop.Advance(
            now, [](float) {},
            [&] {
                ++frames;
                // Drawing moves the clock after Advance was given its time, so the cost of a frame
                // is first counted on the next pass.
                now += drawCost;
            });
        if (loop.WaitsAfterPass(ticks)) now += kRest;
    }
    return frames;
}

TEST(SdlHostLoop, AMachineThatDrawsWithinATickKeepsSixtyFramesASecondAndASlowerOneItsOwnPace) {
    // A rest after every frame held a machine that draws in 16 ms to 58 frames a second.
    const struct {
        int64_t drawCost;
        int least, most;
    } cases[] = {{20'000, 598, 600},
                 {150'000, 598, 600},
                 {160'000, 598, 600},
                 {166'000, 598, 600},
                 {200'000, 499, 500}};
    // At 166,000 a frame, a rest after each would make 177,000 units, about 565 frames in ten
    // seconds and well under 598. At 200,000 drawing alone allows no more than 500.
    for (const auto& c : cases) {
        const int frames = FramesInTenSeconds(c.drawCost);
        EXPECT_GE(frames, c.least) << "a frame of " << c.drawCost / 10'000.0 << " ms";
        EXPECT_LE(frames, c.most) << "a frame of " << c.drawCost / 10'000.0 << " ms";
    }
}

TEST(SdlHostLoop, TheHostRestsOnlyWhileNoTickIsDueOrWhilePaused) {
    SdlHostLoop loop, stepped(true);
    EXPECT_TRUE(loop.WaitsAfterPass(0));
    EXPECT_FALSE(loop.WaitsAfterPass(1));
    EXPECT_FALSE(loop.WaitsAfterPass(30));
    // A stepped loop does not wait for the wall clock, so it rests only when paused.
    EXPECT_FALSE(stepped.WaitsAfterPass(0));
    EXPECT_FALSE(stepped.WaitsAfterPass(1));
    loop.paused = stepped.paused = true;
    EXPECT_TRUE(loop.WaitsAfterPass(1));
    EXPECT_TRUE(stepped.WaitsAfterPass(0));
}

TEST(SdlHostLoop, SteppedEveryPassRunsOneTickAndOneFrameWhateverTheWallClockSays) {
    struct Case {
        const char* name;
        std::function<int64_t(int)> now;  // the wall clock at pass i
    };
    const Case cases[] = {
        {"frozen", [](int) { return int64_t{0}; }},
        {"below a tick a pass", [](int i) { return int64_t{i} * 1000; }},
        {"a stall of ten seconds a pass", [](int i) { return int64_t{i} * 100'000'000; }},
        {"running backwards", [](int i) { return int64_t{1'000'000'000} - int64_t{i} * 3'000'000; }},
    };
    for (const Case& c : cases) {
        SdlHostLoop loop(true);
        Counts counts;
        // Taken before the first pass, yet it must read the ticks run later: the function follows
        // the loop's count and is no snapshot.
        const std::function<double()> clock = loop.GameClock();
        for (int i = 0; i < 240; ++i)
            EXPECT_EQ(AdvanceTo(loop, c.now(i), counts), 1) << c.name << " pass " << i;
        EXPECT_EQ(counts.ticks, std::vector<float>(240, SdlHostLoop::TickMilliseconds)) << c.name;
        EXPECT_EQ(counts.frames, 240) << c.name;
        EXPECT_EQ(loop.TicksRun(), 240) << c.name;
        EXPECT_DOUBLE_EQ(clock(), 4.0) << c.name << ": 240 frames are 4 s of game time";
    }
}

TEST(SdlHostLoop, SteppedGameClockReadsTheTickStartDuringATickAndItsEndAtTheFrame) {
    SdlHostLoop loop(true);
    const std::function<double()> clock = loop.GameClock();
    std::vector<double> duringTicks, atFrames;
    for (int i = 0; i < 3; ++i)
        loop.Advance(
            0, [&](float) { duringTicks.push_back(clock()); }, [&] { atFrames.push_back(clock()); });
    // Compared exactly, so the clock must give the same double as the tick count divided by sixty.
    // The count goes up after the update returns and before the draw.
    EXPECT_EQ(duringTicks, (std::vector<double>{0.0, 1.0 / 60, 2.0 / 60}));
    EXPECT_EQ(atFrames, (std::vector<double>{1.0 / 60, 2.0 / 60, 3.0 / 60}));
}

TEST(SdlHostLoop, SteppedPausedRunsNothingAndStopsTheGameClock) {
    SdlHostLoop loop(true);
    Counts counts;
    AdvanceTo(loop, 0, counts);
    loop.paused = true;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(AdvanceTo(loop, 0, counts), 0);
    EXPECT_EQ(counts.frames, 1);
    EXPECT_DOUBLE_EQ(loop.GameClock()(), 1.0 / 60);
    loop.paused = false;
    EXPECT_EQ(AdvanceTo(loop, 0, counts), 1);
    EXPECT_EQ(counts.frames, 2);
}

TEST(SdlHostLoop, TheGameClockCountsWallClockTicksTooAndOutlivesTheLoop) {
    std::function<double()> clock;
    {
        SdlHostLoop loop;
        clock = loop.GameClock();
        Counts counts;
        AdvanceTo(loop, 0, counts);
        AdvanceTo(loop, 20'000'000, counts);  // a stall: half a second caught up
    }
    // The loop is gone here, so the count must live on with the function: 30 ticks / 60 = 0.5 s.
    EXPECT_DOUBLE_EQ(clock(), 0.5);
}

}  // namespace
}  // namespace corvx
