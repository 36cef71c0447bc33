// The fixed-step clock.
#include "host/SdlHostLoop.h"

#include <algorithm>
#include <stdexcept>

namespace corvx {

int32_t SdlHostLoop::Advance(int64_t now, const std::function<void(float)>& update,
                             const std::function<void()>& draw) {
    if (!update) throw std::invalid_argument("update");
    if (!draw) throw std::invalid_argument("draw");
    if (stepped_) return Step(update, draw);
    if (!started_) {
        ResetClock(now);
        return 0;
    }
    // A clock that went backwards counts as no time, and a long stall as half a second, which is
    // 30 ticks.
    const int64_t delta = std::clamp<int64_t>(now - last_, 0, MaxCatchUp);
    last_ = now;
    if (paused) {
        // The clock reading above has already moved on, so paused time is not caught up later.
        accumulated_ = 0;
        return 0;
    }
    accumulated_ = std::min(accumulated_ + delta, MaxCatchUp);
    int32_t ticks = 0;
    while (accumulated_ >= TickLength) {
        // The remainder carries over: 400,000 units run two ticks and leave 66,668.
        accumulated_ -= TickLength;
        update(TickMilliseconds);
        ticksRun_->fetch_add(1);
        ++ticks;
        // An update may pause the loop; the remaining ticks and the frame are then skipped.
        if (paused) break;
    }
    if (ticks > 0 && !paused) draw();
    return ticks;
}

int32_t SdlHostLoop::Step(const std::function<void(float)>& update, const std::function<void()>& draw) {
    started_ = true;
    if (paused) return 0;
    update(TickMilliseconds);
    ticksRun_->fetch_add(1);
    if (!paused) draw();
    return 1;
}

std::function<double()> SdlHostLoop::GameClock() const {
    // Captures the shared counter instead of the loop, which may be gone by then.
    return [ticks = ticksRun_] { return static_cast<double>(ticks->load()) / TicksPerSecond; };
}

void SdlHostLoop::ResetClock(int64_t now) {
    last_ = now;
    accumulated_ = 0;
    started_ = true;
}

}  // namespace corvx
