// A second thread for the software device's largest draws: the rows of the window are split in two, the
// upper part drawn by the helper while the caller draws the lower, so a frame's big pictures use two cores.
// Rows are independent, so the picture is the same as drawn by one thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "render/software/SoftwareRasterizer.h"

namespace corvx {

class RasterHelper {
public:
    // Draws under this many pixels (triangle areas and rectangles added up) stay on the calling thread:
    // handing over costs more than they take.
    static constexpr double kSplitArea = 96 * 1024;

    RasterHelper();
    ~RasterHelper();
    RasterHelper(const RasterHelper&) = delete;
    RasterHelper& operator=(const RasterHelper&) = delete;

    // Whether the process may run on more than one processor (a helper on the same one only adds waits).
    static bool Useful();

    // Calls draw(clip) once, or, for `area` pixels or more over more than one row, twice at once: the
    // helper with the rows of `clip` above `split`, the caller with the rest. Returns when both are done.
    void DrawSplit(RasterClip clip, int split, double area,
                   const std::function<void(const RasterClip&)>& draw);

private:
    void Loop(std::stop_token stop);

    std::mutex mutex_;
    std::condition_variable_any posted_;
    std::condition_variable finished_;
    std::function<void()> job_;
    uint64_t jobsPosted_ = 0;
    uint64_t jobsDone_ = 0;
    std::jthread thread_;  // last: it starts once the state above exists
};

}  // namespace corvx
