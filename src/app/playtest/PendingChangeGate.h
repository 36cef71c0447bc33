// Turns a burst of file notices into one change, handed out once the file has been quiet long enough.
#pragma once

#include <chrono>
#include <mutex>

namespace corvx {

class PendingChangeGate {
public:
    using Clock = std::chrono::system_clock;

    explicit PendingChangeGate(Clock::duration quietInterval) : quietInterval_(quietInterval) {}

    // Called from the watcher's threads: a change is pending and its quiet interval (re)starts at `when`.
    void NotifyChanged(Clock::time_point when);
    // True once per burst: a change is pending and `now` is at least the quiet interval after the last
    // notice; clears it then. Otherwise false and nothing changes.
    bool TryConsume(Clock::time_point now);

private:
    std::mutex lock_;
    const Clock::duration quietInterval_;
    bool pending_ = false;
    Clock::time_point lastChange_{};
};

}  // namespace corvx
