// Decode tasks on their own threads, gated by a slot count and a byte budget under one lock.
#include "render/SdlImageDecodeQueue.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "render/PngCodec.h"

namespace corvx {

SdlImageDecodeQueue::SdlImageDecodeQueue(DecodeStep step, int slots)
    : SdlImageDecodeQueue(std::move(step), slots, 0, nullptr) {}

SdlImageDecodeQueue::SdlImageDecodeQueue(DecodeStep step, int slots, int64_t budgetBytes, SizeStep size)
    : step_(std::move(step)),
      size_(std::move(size)),
      budgetBytes_(budgetBytes > 0 ? budgetBytes : 0),
      freeSlots_(slots < 2 ? 1 : slots) {}

SdlImageDecodeQueue::~SdlImageDecodeQueue() {
    Dispose();
    for (auto& pending : abandoned_) {
        if (pending->worker.joinable()) pending->worker.join();
    }
}

void SdlImageDecodeQueue::Prepare(const std::string& path) {
    ReapAbandoned();
    std::lock_guard guard(pendingLock_);
    if (pending_.contains(path)) return;
    auto pending = std::make_shared<Pending>();
    {
        // Counted as waiting from now on, before its thread runs, so the order holds from the start.
        std::lock_guard slot(slotLock_);
        pending->order = nextOrder_++;
        waiting_.insert(pending->order);
    }
    Pending* raw = pending.get();
    // The thread refers to the record without owning it: the queue keeps the record until it joins.
    pending->worker = std::jthread([this, raw, path](std::stop_token stop) { Run(*raw, path, stop); });
    pending_.emplace(path, std::move(pending));
}

void SdlImageDecodeQueue::Run(Pending& pending, const std::string& path, std::stop_token stop) {
    int64_t bytes = 0;
    if (budgetBytes_ > 0 && size_) {
        try {
            bytes = std::max<int64_t>(0, size_(path));
        } catch (...) {
            bytes = 0;  // an unreadable file fails in the decode step, where it is reported
        }
    }
    std::shared_ptr<DecodedImage> image;
    bool gotSlot = false;
    {
        std::unique_lock slot(slotLock_);
        gotSlot = slotFreed_.wait(slot, stop, [&] { return freeSlots_ > 0 && MayStart(pending, bytes); });
        waiting_.erase(pending.order);
        // The next earliest may be the one to start now.
        if (!waiting_.empty()) slotFreed_.notify_all();
        if (gotSlot) {
            --freeSlots_;
            runningBytes_ += bytes;
        }
    }
    if (gotSlot) {
        if (!stop.stop_requested()) {
            try {
                image = step_(path);
            } catch (...) {
                // A failed decode is reported by the synchronous load that follows.
                image.reset();
            }
        }
        // The announced size gives way to what was decoded, in one step.
        std::lock_guard slot(slotLock_);
        runningBytes_ -= bytes;
        if (image) AddPrepared(image->Bytes());
    }
    {
        std::lock_guard guard(pending.lock);
        pending.done = true;
        if (pending.abandoned && image) {
            Release(*image);
            image.reset();
        }
        pending.image = std::move(image);
    }
    pending.finished.notify_all();
    // The slot goes back last, so the next decode starts only once this one's bytes are settled.
    if (gotSlot) {
        {
            std::lock_guard slot(slotLock_);
            ++freeSlots_;
        }
        slotFreed_.notify_all();
    }
}

bool SdlImageDecodeQueue::MayStart(const Pending& pending, int64_t bytes) const {
    if (budgetBytes_ <= 0 || pending.awaited) return true;
    // In the order the pictures were asked for, which is the order the loader takes them in: what is held
    // is always the next to be taken, never a later picture that would sit beside a large earlier one.
    if (*waiting_.begin() != pending.order) return false;
    const int64_t committed = preparedBytes_ + runningBytes_;
    return committed == 0 || committed + bytes <= budgetBytes_;
}

void SdlImageDecodeQueue::Await(const std::shared_ptr<Pending>& pending) {
    {
        std::lock_guard slot(slotLock_);
        if (pending->awaited) return;
        pending->awaited = true;
    }
    slotFreed_.notify_all();
}

bool SdlImageDecodeQueue::IsReady(const std::string& path) {
    std::shared_ptr<Pending> pending;
    {
        std::lock_guard guard(pendingLock_);
        auto it = pending_.find(path);
        if (it == pending_.end()) return true;
        pending = it->second;
    }
    {
        std::lock_guard guard(pending->lock);
        if (pending->done) return true;
    }
    // The loader polls the picture it waits for: it is decoded whatever the budget holds.
    Await(pending);
    return false;
}

bool SdlImageDecodeQueue::HasPending(const std::string& path) {
    std::lock_guard guard(pendingLock_);
    return pending_.contains(path);
}

std::shared_ptr<DecodedImage> SdlImageDecodeQueue::Take(const std::string& path) {
    std::shared_ptr<Pending> pending;
    {
        std::lock_guard guard(pendingLock_);
        auto it = pending_.find(path);
        if (it == pending_.end()) return nullptr;
        pending = std::move(it->second);
        pending_.erase(it);
    }
    Await(pending);
    std::shared_ptr<DecodedImage> image;
    {
        std::unique_lock guard(pending->lock);
        pending->finished.wait(guard, [&] { return pending->done; });
        image = std::move(pending->image);
    }
    pending->worker.join();
    if (image) Release(*image);
    return image;
}

void SdlImageDecodeQueue::Discard(const std::string& path) {
    std::shared_ptr<Pending> pending;
    {
        std::lock_guard guard(pendingLock_);
        auto it = pending_.find(path);
        if (it == pending_.end()) return;
        pending = std::move(it->second);
        pending_.erase(it);
    }
    Abandon(std::move(pending));
}

void SdlImageDecodeQueue::Abandon(std::shared_ptr<Pending> pending) {
    pending->worker.request_stop();
    {
        std::lock_guard guard(pending->lock);
        pending->abandoned = true;
        if (pending->done && pending->image) {
            Release(*pending->image);
            pending->image.reset();
        }
    }
    abandoned_.push_back(std::move(pending));
}

void SdlImageDecodeQueue::ReapAbandoned() {
    std::erase_if(abandoned_, [](const std::shared_ptr<Pending>& pending) {
        {
            std::lock_guard guard(pending->lock);
            if (!pending->done) return false;
        }
        pending->worker.join();
        return true;
    });
}

void SdlImageDecodeQueue::Dispose() {
    std::map<std::string, std::shared_ptr<Pending>> all;
    {
        std::lock_guard guard(pendingLock_);
        all.swap(pending_);
    }
    for (auto& [path, pending] : all) Abandon(std::move(pending));
}

void SdlImageDecodeQueue::AddPrepared(int64_t bytes) {
    preparedBytes_ += bytes;
    peakBytes_ = std::max(peakBytes_, preparedBytes_);
}

void SdlImageDecodeQueue::Release(const DecodedImage& image) {
    {
        std::lock_guard guard(slotLock_);
        preparedBytes_ -= image.Bytes();
    }
    // Room in the budget: a decode waiting for it may start.
    slotFreed_.notify_all();
}

int64_t SdlImageDecodeQueue::TakePeakPreparedPixelBytes() {
    std::lock_guard guard(slotLock_);
    const int64_t peak = peakBytes_;
    peakBytes_ = preparedBytes_;
    return peak;
}

int64_t SdlImageDecodeQueue::PreparedBytes() {
    std::lock_guard guard(slotLock_);
    return preparedBytes_;
}

std::shared_ptr<DecodedImage> SdlImageDecodeQueue::DecodeRaster(std::span<const uint8_t> bytes, float scale) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
        throw std::runtime_error("Could not decode the image.");
    }
    // Rows are shrunk as the decoder hands them out: the full-size picture is never held.
    return std::make_shared<DecodedImage>(PngCodec::Decode(bytes, scale));
}

}  // namespace corvx
