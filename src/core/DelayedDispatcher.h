// An ordered list of one-shot calls that run after a delay in seconds, advanced by its owner's update.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <vector>

#include "core/FrameworkTypes.h"

namespace corvx {

class DispatchClass;

class DelayedDispatcher : public FrameworkTypes {
public:
    // The object a call is made with; may be empty.
    using DispatchParam = std::any;
    using DispatchFunc = std::function<void(const DispatchParam&)>;

    // Calls added during one Update that are due in the same pass still fire in it, but only up to
    // this many; the rest wait for the next Update, so a callback that keeps re-adding itself with a
    // delay no longer than the step cannot hold the update forever.
    static constexpr int kMaxAddedCallsPerPass = 1000;

    using FrameworkTypes::Dispose;

    // Appends a call of callback(param) after `delay` seconds. An empty callback only takes its turn.
    void CallObjectSelectorParamafterDelay(DispatchFunc callback, DispatchParam param, float delay);
    // Counts every pending delay down by dt and fires the due calls in the order they were added.
    // A call added from a callback is reached in the same pass after its delay was reduced by dt.
    void Update(float dt);
    int PendingCount() const { return static_cast<int>(calls.size()); }

protected:
    // Drops every pending call without running it.
    void Dispose(bool disposing) override;

private:
    std::vector<std::shared_ptr<DispatchClass>> calls;
};

class DispatchClass : public FrameworkTypes {
public:
    DelayedDispatcher::DispatchFunc callback;
    DelayedDispatcher::DispatchParam param;
    float delay = 0;  // remaining seconds
};

}  // namespace corvx
