// The delayed-call list and its update pass.
#include "core/DelayedDispatcher.h"

#include <algorithm>

namespace corvx {

void DelayedDispatcher::CallObjectSelectorParamafterDelay(DispatchFunc callback, DispatchParam param,
                                                          float delay) {
    auto call = std::make_shared<DispatchClass>();
    call->callback = std::move(callback);
    call->param = std::move(param);
    call->delay = delay;
    calls.push_back(std::move(call));
}

void DelayedDispatcher::Update(float dt) {
    // Calls are only ever appended or removed one by one here, so the first `initial` visits are the
    // calls present at the start; every visit after those is a call added during this pass.
    const size_t initial = calls.size();
    const size_t maxVisits = initial + kMaxAddedCallsPerPass;
    size_t visits = 0;
    size_t n = calls.size();
    for (size_t i = 0; i < n && visits < maxVisits; ++i, ++visits) {
        std::shared_ptr<DispatchClass> call = calls[i];  // kept alive while its callback runs
        call->delay -= dt;
        if (call->delay > 0) continue;
        if (call->callback) call->callback(call->param);
        auto found = std::find(calls.begin(), calls.end(), call);
        if (found != calls.end()) {
            // Removing at or before i shifts the rest down; look at index i again.
            if (size_t(found - calls.begin()) <= i) --i;
            calls.erase(found);
        }
        n = calls.size();
    }
}

void DelayedDispatcher::Dispose(bool disposing) {
    if (disposing) {
        calls.clear();
        calls.shrink_to_fit();
    }
}

}  // namespace corvx
