// Frames as they reach the X server, seen from outside the program that draws them: a client of its own
// on the display named by DISPLAY finds the program's window by its process id and timestamps every
// change of the window's pixels (the X DAMAGE extension), one per presented frame.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvx {

class PresentWatch {
public:
    // A watch on the display; null with `error` set when there is no display or it lacks DAMAGE.
    static std::unique_ptr<PresentWatch> Open(std::string& error);
    ~PresentWatch();
    PresentWatch(const PresentWatch&) = delete;
    PresentWatch& operator=(const PresentWatch&) = delete;

    // Waits for the top-level window of process `pid` and records the times its pixels change until
    // `done()` answers true (asked at least every 50 ms). False when no window of `pid` appeared before
    // `done()` did.
    bool Watch(pid_t pid, const std::function<bool()>& done);
    // Seconds on the steady clock at which each frame arrived, in order.
    const std::vector<double>& FrameTimes() const { return times_; }

private:
    struct Connection;
    explicit PresentWatch(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> connection_;
    std::vector<double> times_;
};

// What a run of frames gave a player: frames a second and the longest gap between two frames, counted
// from the first frame at or after `from` (seconds on the steady clock) to the last before `until`.
struct FramePace {
    int frames = 0;
    double fps = 0;
    double slowestMs = 0;
};
FramePace PaceOf(const std::vector<double>& times, double from, double until);

}  // namespace corvx
