// The software device's drawing thread.
#include "render/software/RasterHelper.h"

#include <algorithm>

#include "render/UsableProcessors.h"

namespace corvx {

RasterHelper::RasterHelper() : thread_([this](std::stop_token stop) { Loop(stop); }) {}

RasterHelper::~RasterHelper() {
    // Members go in reverse order, so `thread_` joins first, while the mutex and conditions its
    // loop uses still exist.
    thread_.request_stop();
    posted_.notify_all();
}

bool RasterHelper::Useful() {
    return UsableProcessorCount() > 1;
}

void RasterHelper::Loop(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (true) {
        // False only when a stop is requested with no job pending, so a job already posted is
        // still drawn.
        if (!posted_.wait(lock, stop, [&] { return jobsPosted_ != jobsDone_; })) return;
        std::function<void()> job = std::move(job_);
        // Unlocked while drawing, so the caller can post and reach its own wait meanwhile.
        lock.unlock();
        job();
        lock.lock();
        jobsDone_ = jobsPosted_;
        finished_.notify_all();
    }
}

void RasterHelper::DrawSplit(RasterClip clip, int split, double area,
                             const std::function<void(const RasterClip&)>& draw) {
    // With rows 10 to 50, a split of 80 becomes 50, leaving nothing below, so the caller draws
    // everything.
    split = std::clamp(split, clip.top, clip.bottom);
    if (area < kSplitArea || split <= clip.top || split >= clip.bottom) {
        draw(clip);
        return;
    }
    RasterClip upper = clip, lower = clip;
    upper.bottom = split;
    lower.top = split;
    {
        std::lock_guard lock(mutex_);
        // `draw` is captured by reference: the wait below must stay, or the helper could call it
        // after this call returned.
        job_ = [&draw, upper] { draw(upper); };
        ++jobsPosted_;
    }
    posted_.notify_one();
    draw(lower);
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return jobsDone_ == jobsPosted_; });
}

}  // namespace corvx
