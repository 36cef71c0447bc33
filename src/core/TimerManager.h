// Process-wide repeating timers by id and one-shot delayed calls through the shared dispatcher,
// advanced once per tick before the controllers update. Main thread only, except the one-time set-up.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "core/DelayedDispatcher.h"

namespace corvx {

class TimerManager {
public:
    class TimerEntry {
    public:
        DelayedDispatcher::DispatchFunc callback;
        DelayedDispatcher::DispatchParam param;
        float interval = 0;  // seconds
        float elapsed = 0;   // seconds since the last firing, including any surplus not yet caught up
    };

    // Starts a repeating timer and returns its id. An empty callback raises std::invalid_argument; an
    // interval below 0 or not a number raises std::out_of_range. Nothing is stored when either is raised.
    static int Schedule(DelayedDispatcher::DispatchFunc callback, DelayedDispatcher::DispatchParam param,
                        float interval);
    // Removes the timer; an unknown id does nothing and a negative one is ignored.
    static void StopTimer(int id);
    // One call of callback(param) after `delay` seconds through the shared dispatcher; the same checks
    // as Schedule.
    static void RegisterDelayedObjectCall(DelayedDispatcher::DispatchFunc callback,
                                          DelayedDispatcher::DispatchParam param, float delay);
    // Each timer fires at most once per pass; then the shared dispatcher advances, so timers fire
    // before delayed calls within one tick. Timers scheduled during the pass first run in the next.
    static void Update(float dt);

    static bool IsScheduled(int id);
    static int TimerCount();
    // The process-wide dispatcher (created on first use, never disposed).
    static DelayedDispatcher& Dispatcher();
    // Drops every timer and pending delayed call; ids keep growing. For a clean state between runs.
    static void Reset();

private:
    static void EnsureSetUp();
    static void CheckArguments(const DelayedDispatcher::DispatchFunc& callback, float interval);

    static inline std::map<int, std::shared_ptr<TimerEntry>> timers;
    static inline std::vector<int> idSnapshot;
    static inline int nextId = 0;
    static inline std::mutex setupLock;
    static inline std::atomic<bool> initialized{false};
    static inline std::unique_ptr<DelayedDispatcher> dispatcher;
};

}  // namespace corvx
