// Maps a fresh window surface's memory in ahead of its first frame, on a thread of its own. Each page of a
// surface just made costs a page fault at its first write, and the first frame writes all of them: a
// 1920x1080 surface is some two thousand faults, tens of milliseconds of the first frame on a virtual
// machine. Asked for at once, the kernel maps the whole range in a fraction of that, beside the start's
// other work. The memory's content is never changed, so drawing may go on meanwhile.
#pragma once

#include <cstddef>
#include <thread>

namespace corvx {

class SurfaceWarmUp {
public:
    SurfaceWarmUp() = default;
    ~SurfaceWarmUp() { Finish(); }
    SurfaceWarmUp(const SurfaceWarmUp&) = delete;
    SurfaceWarmUp& operator=(const SurfaceWarmUp&) = delete;

    // Starts mapping `bytes` of memory from `pixels` in (after finishing the one before). The memory must
    // stay mapped until Finish has returned.
    void Start(void* pixels, size_t bytes);
    // Waits for the mapping started last; at once when none runs.
    void Finish();
    bool Running() const { return worker_.joinable(); }

    // Maps the range in on the calling thread: asked of the kernel as one range where it can, each page
    // read once (which also settles the mapping for the other threads of the process). Writes nothing.
    static void MapIn(void* pixels, size_t bytes);

private:
    std::thread worker_;
};

}  // namespace corvx
