// The host's fixed-step clock: wall-clock time in 100-nanosecond ticks becomes game ticks of 16 ms
// (one per 1/60 s), with at most one frame drawn per pass and stalls above half a second forgotten.
// Stepped (scripted runs): every pass runs exactly one tick and draws, whatever the wall clock says, so
// that frame N is game time N/60 s however fast or slow the machine draws.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace corvx {

class SdlHostLoop {
public:
    static constexpr int64_t TickLength = 166'666;    // 1/60 s in 100-ns ticks, rounded down
    static constexpr int64_t MaxCatchUp = 5'000'000;  // 0.5 s
    static constexpr float TickMilliseconds = 16.0f;
    static constexpr int32_t TicksPerSecond = 60;

    SdlHostLoop() = default;
    explicit SdlHostLoop(bool stepped) : stepped_(stepped) {}

    // Runs the ticks due at `now` and, when at least one ran and the loop is not paused, one frame.
    // The first call only sets the clock. Stepped, `now` is not read: each call runs one tick and draws
    // one frame unless paused. Empty `update` or `draw` raise std::invalid_argument naming them. Returns
    // the number of ticks run.
    int32_t Advance(int64_t now, const std::function<void(float)>& update, const std::function<void()>& draw);
    // Starts counting from `now` again, forgetting time not yet run.
    void ResetClock(int64_t now);

    bool paused = false;
    int64_t Accumulated() const { return accumulated_; }
    bool Started() const { return started_; }
    bool Stepped() const { return stepped_; }
    // Whether the host waits a moment before its next pass, given the ticks this pass ran: only while no
    // tick is due, or paused. After a drawn frame the next tick may be due already, and a wait there costs
    // a machine that draws in a little under 1/60 s a frame every few (58 a second where it could draw 60).
    // A stepped run waits only while paused.
    bool WaitsAfterPass(int32_t ticksRun) const { return paused || (!stepped_ && ticksRun == 0); }
    // The ticks run since the loop was made (counted when each has run).
    int64_t TicksRun() const { return ticksRun_->load(); }
    // The game time of the ticks run, 1/60 s each, in seconds: a clock that may outlive the loop and be
    // read from any thread (the cut-scene player's in a stepped run).
    std::function<double()> GameClock() const;

private:
    int32_t Step(const std::function<void(float)>& update, const std::function<void()>& draw);

    int64_t accumulated_ = 0;
    bool started_ = false;
    int64_t last_ = 0;
    std::shared_ptr<std::atomic<int64_t>> ticksRun_ = std::make_shared<std::atomic<int64_t>>(0);
    bool stepped_ = false;
};

}  // namespace corvx
