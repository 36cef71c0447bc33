// TimerManager: repeating timers, catching up, stopping, argument checks and ordering against the
// shared dispatcher.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/TimerManager.h"

using namespace corvx;

namespace {

class TimerManagerTest : public ::testing::Test {
protected:
    // Timers live in static state that outlasts a test. The callbacks capture local variables by
    // reference, so the reset afterwards also keeps a leftover timer from running with references
    // to variables that are gone.
    void SetUp() override { TimerManager::Reset(); }
    void TearDown() override { TimerManager::Reset(); }
};

// An interval of 0 is always due, so the limit of one call per pass is what keeps Update from
// looping on it.
TEST_F(TimerManagerTest, ZeroIntervalFiresOncePerPass) {
    int fired = 0;
    int id = TimerManager::Schedule([&](const std::any&) { ++fired; }, {}, 0.0f);
    for (int pass = 0; pass < 3; ++pass) TimerManager::Update(0.016f);
    EXPECT_EQ(fired, 3);
    TimerManager::StopTimer(id);
    TimerManager::Update(0.016f);
    EXPECT_EQ(fired, 3);
}

TEST_F(TimerManagerTest, SurplusCatchesUpOnLaterPasses) {
    int fired = 0;
    // The interval 0.25 is exact in binary. Update(0.5) fires once and leaves 0.25; the next pass
    // adds no time but finds that remainder due and uses it up, so the third pass has nothing to
    // fire.
    TimerManager::Schedule([&](const std::any&) { ++fired; }, {}, 0.25f);
    TimerManager::Update(0.5f);
    EXPECT_EQ(fired, 1);  // at most once per pass
    TimerManager::Update(0.0f);
    EXPECT_EQ(fired, 2);
    TimerManager::Update(0.0f);
    EXPECT_EQ(fired, 2);
}

TEST_F(TimerManagerTest, PassesTheParamAndIdsOnlyGrow) {
    std::string seen;
    // The any_cast needs the exact type stored, hence the std::string around the literal; a bare
    // literal would be stored as const char* and the cast would throw.
    int first = TimerManager::Schedule([&](const std::any& p) { seen = std::any_cast<std::string>(p); },
                                       std::string("box scan"), 0.0f);
    TimerManager::StopTimer(first);
    int second = TimerManager::Schedule([&](const std::any& p) { seen = std::any_cast<std::string>(p); },
                                        std::string("prefetch"), 0.0f);
    // The id of a stopped timer is not handed out again, so an old id that is still held somewhere
    // cannot stop a newer timer.
    EXPECT_GT(second, first);
    TimerManager::Update(0.01f);
    EXPECT_EQ(seen, "prefetch");
}

TEST_F(TimerManagerTest, TimerStoppedByAnotherCallbackDoesNotFireInThatPass) {
    std::vector<int> fired;
    // The callbacks capture both ids by reference because the ids are known only once Schedule has
    // returned. By the time Update runs, both hold their real values.
    int a = -1, b = -1;
    a = TimerManager::Schedule(
        [&](const std::any&) {
            fired.push_back(a);
            TimerManager::StopTimer(b);
            TimerManager::StopTimer(a);  // stopping itself from its own callback is safe too
        },
        {}, 0.0f);
    b = TimerManager::Schedule(
        [&](const std::any&) {
            fired.push_back(b);
            TimerManager::StopTimer(a);
            TimerManager::StopTimer(b);
        },
        {}, 0.0f);
    TimerManager::Update(0.016f);
    // The test leaves open which of the two runs first. Two entries would mean that the pass still
    // called a timer that had been stopped during it.
    EXPECT_EQ(fired.size(), 1u);  // whichever ran first stopped the other
    EXPECT_EQ(TimerManager::TimerCount(), 0);
}

TEST_F(TimerManagerTest, TimerScheduledDuringAPassFirstRunsInTheNext) {
    int inner = 0;
    int outer = TimerManager::Schedule(
        [&](const std::any&) { TimerManager::Schedule([&](const std::any&) { ++inner; }, {}, 0.0f); }, {},
        0.0f);
    TimerManager::Update(0.016f);
    // The outer timer would add another inner one in each pass. Stopping it here leaves exactly
    // one, so the count after the second pass is 1.
    TimerManager::StopTimer(outer);
    EXPECT_EQ(inner, 0);
    TimerManager::Update(0.016f);
    EXPECT_EQ(inner, 1);
}

TEST_F(TimerManagerTest, NegativeIdIsIgnored) {
    int id = TimerManager::Schedule([](const std::any&) {}, {}, 1.0f);
    TimerManager::StopTimer(-1);
    // An id that was never handed out is ignored as well, and the timer that does exist stays
    // scheduled.
    TimerManager::StopTimer(id + 100);
    EXPECT_TRUE(TimerManager::IsScheduled(id));
}

TEST_F(TimerManagerTest, ArgumentErrorsStoreNothing) {
    auto noop = [](const std::any&) {};
    EXPECT_THROW(TimerManager::Schedule(nullptr, {}, 1.0f), std::invalid_argument);
    EXPECT_THROW(TimerManager::Schedule(noop, {}, -0.1f), std::out_of_range);
    // NaN compares false with everything, so a plain test for "less than 0" would let it through;
    // the check has to catch it separately.
    EXPECT_THROW(TimerManager::Schedule(noop, {}, std::nanf("")), std::out_of_range);
    EXPECT_THROW(TimerManager::RegisterDelayedObjectCall(nullptr, {}, 1.0f), std::invalid_argument);
    EXPECT_THROW(TimerManager::RegisterDelayedObjectCall(noop, {}, -1.0f), std::out_of_range);
    // The arguments are checked before anything is stored, so a throwing call leaves neither a
    // timer nor a pending delayed call behind.
    EXPECT_EQ(TimerManager::TimerCount(), 0);
    EXPECT_EQ(TimerManager::Dispatcher().PendingCount(), 0);
}

TEST_F(TimerManagerTest, TimersFireBeforeDelayedCallsInOneTick) {
    std::vector<std::string> order;
    // The delayed call is registered first and still runs second: within one Update the kind
    // decides the order, not the time of registration.
    TimerManager::RegisterDelayedObjectCall([&](const std::any&) { order.push_back("delayed"); }, {}, 0.0f);
    int id = TimerManager::Schedule([&](const std::any&) { order.push_back("timer"); }, {}, 0.0f);
    TimerManager::Update(0.016f);
    TimerManager::StopTimer(id);
    EXPECT_EQ(order, (std::vector<std::string>{"timer", "delayed"}));
}

}  // namespace
