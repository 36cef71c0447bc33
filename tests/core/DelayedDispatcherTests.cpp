// DelayedDispatcher: firing order, delays across updates, calls added from callbacks, and disposal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/DelayedDispatcher.h"

using namespace corvx;

namespace {

// Records the param (a string) of every call it makes.
struct Journal {
    std::vector<std::string> fired;
    DelayedDispatcher::DispatchFunc Note() {
        // The param has to be a std::string, since any_cast throws for other types; that is why
        // callers wrap their literals. The callback keeps a pointer to this Journal, which must be
        // alive when the call fires.
        return [this](const std::any& param) { fired.push_back(std::any_cast<std::string>(param)); };
    }
};

}  // namespace

TEST(DelayedDispatcher, FiresWhenDueInTheOrderAdded) {
    DelayedDispatcher dispatcher;
    Journal journal;
    dispatcher.CallObjectSelectorParamafterDelay(journal.Note(), std::string("slow"), 0.1f);
    dispatcher.CallObjectSelectorParamafterDelay(journal.Note(), std::string("fast"), 0.05f);
    dispatcher.CallObjectSelectorParamafterDelay(journal.Note(), std::string("fast2"), 0.05f);
    // Both 0.05 s calls are due and fire in the order added, although "slow" was added before
    // them. "slow" has 0.04 s left, which the second update uses up.
    dispatcher.Update(0.06f);
    EXPECT_EQ(journal.fired, (std::vector<std::string>{"fast", "fast2"}));
    dispatcher.Update(0.06f);
    EXPECT_EQ(journal.fired, (std::vector<std::string>{"fast", "fast2", "slow"}));
    EXPECT_EQ(dispatcher.PendingCount(), 0);
}

TEST(DelayedDispatcher, ZeroDelayWaitsForTheNextUpdateAndEmptyCallbacksJustExpire) {
    DelayedDispatcher dispatcher;
    Journal journal;
    // A call without a callback is still queued and has to expire like the others, or PendingCount
    // would not return to zero.
    dispatcher.CallObjectSelectorParamafterDelay(nullptr, {}, 0.0f);
    dispatcher.CallObjectSelectorParamafterDelay(journal.Note(), std::string("now"), 0.0f);
    EXPECT_TRUE(journal.fired.empty());
    dispatcher.Update(0.0f);
    EXPECT_EQ(journal.fired, (std::vector<std::string>{"now"}));
    EXPECT_EQ(dispatcher.PendingCount(), 0);
}

TEST(DelayedDispatcher, CallsAddedFromACallbackAreReachedInTheSamePass) {
    DelayedDispatcher dispatcher;
    Journal journal;
    dispatcher.CallObjectSelectorParamafterDelay(
        [&](const std::any&) {
            journal.fired.push_back("first");
            dispatcher.CallObjectSelectorParamafterDelay(journal.Note(), std::string("due"), 0.016f);
            dispatcher.CallObjectSelectorParamafterDelay(journal.Note(), std::string("later"), 0.02f);
        },
        {}, 0.0f);
    dispatcher.CallObjectSelectorParamafterDelay(journal.Note(), std::string("second"), 0.0f);
    dispatcher.Update(0.016f);
    // Calls added during the pass go behind "second" and lose the same 0.016 s step, so "due"
    // reaches zero and fires at once.
    EXPECT_EQ(journal.fired, (std::vector<std::string>{"first", "second", "due"}));
    // "later" already had this pass's step taken off: 0.004 s remain.
    dispatcher.Update(0.004f);
    EXPECT_EQ(journal.fired.back(), "later");
}

TEST(DelayedDispatcher, SelfReAddingCallCannotHoldTheUpdateForever) {
    DelayedDispatcher dispatcher;
    int fired = 0;
    // The lambda refers to its own variable to add itself again, so that variable must stay alive
    // during the updates.
    DelayedDispatcher::DispatchFunc again = [&](const std::any&) {
        ++fired;
        dispatcher.CallObjectSelectorParamafterDelay(again, {}, 0.01f);
    };
    dispatcher.CallObjectSelectorParamafterDelay(again, {}, 0.0f);
    dispatcher.Update(0.016f);  // would never return without the bound
    // The first call fires, then as many added ones as the limit allows. The last of them adds one
    // more, which stays pending.
    EXPECT_EQ(fired, 1 + DelayedDispatcher::kMaxAddedCallsPerPass);
    EXPECT_EQ(dispatcher.PendingCount(), 1);
    dispatcher.Update(0.016f);
    // The second pass starts with that pending call and again reaches the limit, so each pass adds
    // 1 plus the limit.
    EXPECT_EQ(fired, 2 + 2 * DelayedDispatcher::kMaxAddedCallsPerPass);
}

TEST(DelayedDispatcher, DisposeDropsPendingCallsWithoutRunningThem) {
    DelayedDispatcher dispatcher;
    Journal journal;
    dispatcher.CallObjectSelectorParamafterDelay(journal.Note(), std::string("never"), 0.0f);
    dispatcher.Dispose();
    // A second Dispose and a later Update must both be harmless; the long step would fire the call
    // if it were still queued.
    dispatcher.Dispose();
    dispatcher.Update(1.0f);
    EXPECT_TRUE(journal.fired.empty());
    EXPECT_EQ(dispatcher.PendingCount(), 0);
}
