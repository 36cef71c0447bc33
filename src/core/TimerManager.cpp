// Repeating timers and the shared delayed-call dispatcher.
#include "core/TimerManager.h"

#include <cmath>
#include <stdexcept>

#include "core/ProcessSlots.h"

namespace corvx {

// Runs repeating timers from a map keyed by id and passes one-shot calls to a shared dispatcher.
// Whatever needs the dispatcher calls EnsureSetUp first, which creates it once: the acquire load
// lets later calls skip the lock, and the second check under the lock stops two racing first calls
// from both creating it. Update drives both parts; the map itself has no lock.
void TimerManager::EnsureSetUp() {
    if (initialized.load(std::memory_order_acquire)) return;
    std::lock_guard lock(setupLock);
    if (initialized.load(std::memory_order_relaxed)) return;
    dispatcher = std::make_unique<DelayedDispatcher>();
    initialized.store(true, std::memory_order_release);
}

void TimerManager::CheckArguments(const DelayedDispatcher::DispatchFunc& callback, float interval) {
    if (!callback) throw std::invalid_argument("TimerManager: callback must not be empty");
    // NaN needs its own test, since NaN < 0 is false.
    if (std::isnan(interval) || interval < 0)
        throw std::out_of_range("TimerManager: interval must be a number of at least 0");
}

int TimerManager::Schedule(DelayedDispatcher::DispatchFunc callback, DelayedDispatcher::DispatchParam param,
                           float interval) {
    CheckArguments(callback, interval);
    EnsureSetUp();
    auto entry = std::make_shared<TimerEntry>();
    entry->callback = std::move(callback);
    entry->param = std::move(param);
    entry->interval = interval;
    int id = nextId++;
    if (!timers.emplace(id, std::move(entry)).second)
        throw std::logic_error("TimerManager: timer id " + std::to_string(id) + " is already in use");
    return id;
}

void TimerManager::StopTimer(int id) {
    if (id < 0) return;
    EnsureSetUp();
    timers.erase(id);
}

void TimerManager::RegisterDelayedObjectCall(DelayedDispatcher::DispatchFunc callback,
                                             DelayedDispatcher::DispatchParam param, float delay) {
    CheckArguments(callback, delay);
    EnsureSetUp();
    dispatcher->CallObjectSelectorParamafterDelay(std::move(callback), std::move(param), delay);
}

void TimerManager::Update(float dt) {
    EnsureSetUp();
    if (!timers.empty()) {
        // Callbacks may schedule or stop timers, which changes the map, so the pass walks a copy
        // of the ids. The copy is shared, so a callback must not call Update itself.
        idSnapshot.clear();
        for (const auto& [id, entry] : timers) idSnapshot.push_back(id);
        for (int id : idSnapshot) {
            auto found = timers.find(id);
            if (found == timers.end()) continue;                // stopped by an earlier callback of this pass
            std::shared_ptr<TimerEntry> entry = found->second;  // survives a StopTimer from its own callback
            entry->elapsed += dt;
            if (entry->elapsed >= entry->interval) {
                // Subtracting keeps the surplus. With an interval of 0.5, a dt of 1.2 fires once
                // and leaves 0.7, so the next pass fires again even if its dt is tiny.
                entry->elapsed -= entry->interval;
                entry->callback(entry->param);
            }
        }
    }
    dispatcher->Update(dt);
}

bool TimerManager::IsScheduled(int id) {
    return timers.contains(id);
}

int TimerManager::TimerCount() {
    return static_cast<int>(timers.size());
}

DelayedDispatcher& TimerManager::Dispatcher() {
    EnsureSetUp();
    return *dispatcher;
}

void TimerManager::Reset() {
    EnsureSetUp();
    timers.clear();
    // The dispatcher object itself is kept: `initialized` stays true, so EnsureSetUp would not
    // create another.
    dispatcher->Dispose();
}

namespace {
// Emptied again by ProcessState::Reset.
[[maybe_unused]] const bool slotsRegistered =
    ProcessSlots::Register("TimerManager", ProcessSlots::Phase::State, &TimerManager::Reset);
}  // namespace

}  // namespace corvx
