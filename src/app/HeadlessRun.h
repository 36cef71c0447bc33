// The headless run: the game started without a window, audio or logging, ticked 600 times, and the
// active screen reported on one line.
#pragma once

#include <ostream>
#include <string>

namespace corvx {

class HeadlessRun {
public:
    static constexpr int Ticks = 600;
    static constexpr float TickMilliseconds = 16;
    static constexpr int SurfaceWidth = 2560;
    static constexpr int SurfaceHeight = 1440;

    // Starts the core on the headless asset platform with no audio, at 2560 by 1440 and scale 1.
    static void Start();
    // The fixed steps, back to back: no events, no drawing, no waiting; they stop at a playtest level the
    // build refused.
    static void RunTicks(int count);
    // "[headless] ran 600 frames, active controller = " and the active screen's name.
    static std::string SummaryLine();
    // 0, except in a playtest whose active screen is not the game.
    static int ExitCode();
    // The whole run; writes the summary line to `out` and returns the exit code: 0, except in a
    // playtest that did not reach the game screen. A playtest level the build refused ends the run at
    // once with 1 and no summary line.
    static int Run(std::ostream& out);
};

}  // namespace corvx
