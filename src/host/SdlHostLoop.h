// The host's fixed-step clock: wall-clock time in 100-nanosecond ticks becomes game ticks of 16 ms
// (one per 1/60 s), with at most one frame drawn per pass and stalls above half a second forgotten.
#pragma once

#include <cstdint>
#include <functional>

namespace corvx {

class SdlHostLoop {
public:
    static constexpr int64_t TickLength = 166'666;    // 1/60 s in 100-ns ticks, rounded down
    static constexpr int64_t MaxCatchUp = 5'000'000;  // 0.5 s
    static constexpr float TickMilliseconds = 16.0f;

    // Runs the ticks due at `now` and, when at least one ran and the loop is not paused, one frame.
    // The first call only sets the clock. Empty `update` or `draw` raise std::invalid_argument naming
    // them. Returns the number of ticks run.
    int32_t Advance(int64_t now, const std::function<void(float)>& update, const std::function<void()>& draw);
    // Starts counting from `now` again, forgetting time not yet run.
    void ResetClock(int64_t now);

    bool paused = false;
    int64_t Accumulated() const { return accumulated_; }
    bool Started() const { return started_; }

private:
    int64_t accumulated_ = 0;
    bool started_ = false;
    int64_t last_ = 0;
};

}  // namespace corvx
