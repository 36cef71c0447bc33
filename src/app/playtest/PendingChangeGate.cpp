// The change gate's two locked operations.
#include "app/playtest/PendingChangeGate.h"

namespace corvx {

// Merges notices under one mutex, each restarting the wait: with a 100 ms interval, notices at 0
// and 60 open the gate at 160.
void PendingChangeGate::NotifyChanged(Clock::time_point when) {
    std::lock_guard guard(lock_);
    pending_ = true;
    lastChange_ = when;
}

bool PendingChangeGate::TryConsume(Clock::time_point now) {
    std::lock_guard guard(lock_);
    if (!pending_ || now - lastChange_ < quietInterval_) return false;
    pending_ = false;
    return true;
}

}  // namespace corvx
