// Decode tasks taken in turn by a small pool of threads, gated by a byte budget under one lock.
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
      slots_(slots < 2 ? 1 : slots) {}

SdlImageDecodeQueue::~SdlImageDecodeQueue() {
    Dispose();
    {
        std::lock_guard slot(slotLock_);
        ending_ = true;
    }
    slotFreed_.notify_all();
    for (auto& worker : workers_) worker.join();
}

void SdlImageDecodeQueue::Prepare(const std::string& path) {
    std::lock_guard guard(pendingLock_);
    if (pending_.contains(path)) return;
    auto pending = std::make_shared<Pending>();
    pending->path = path;
    pending_.emplace(path, pending);
    {
        std::lock_guard slot(slotLock_);
        pending->order = nextOrder_++;
        waiting_.emplace(pending->order, pending);
        // A thread is started only when no worker is free to look at the new decode: a handful of
        // pictures asked for at once costs the pool's few threads, not one each.
        if (idleWorkers_ == 0 && static_cast<int>(workers_.size()) < slots_) {
            workers_.emplace_back([this] { Work(); });
            return;
        }
    }
    slotFreed_.notify_all();
}

void SdlImageDecodeQueue::Work() {
    std::unique_lock slot(slotLock_);
    for (;;) {
        std::shared_ptr<Pending> next = NextToStart(slot);
        if (next) {
            waiting_.erase(next->order);
            runningBytes_ += next->bytes;
            // Another decode may be next in line now.
            if (!waiting_.empty()) slotFreed_.notify_all();
            slot.unlock();
            Decode(next);
            slot.lock();
            continue;
        }
        if (ending_) return;
        ++idleWorkers_;
        slotFreed_.wait(slot);
        --idleWorkers_;
    }
}

std::shared_ptr<SdlImageDecodeQueue::Pending> SdlImageDecodeQueue::NextToStart(
    std::unique_lock<std::mutex>& slot) {
    for (;;) {
        if (waiting_.empty()) return nullptr;
        // The picture the loader waits for goes first, whatever the budget holds; it is sized all the
        // same, so that its bytes are counted while it decodes and the budget holds the others back.
        std::shared_ptr<Pending> awaited;
        for (const auto& [order, pending] : waiting_) {
            if (pending->awaited && !pending->sizing) {
                awaited = pending;
                break;
            }
        }
        if (budgetBytes_ <= 0 || !size_) return awaited ? awaited : waiting_.begin()->second;
        const std::shared_ptr<Pending> first = awaited ? awaited : waiting_.begin()->second;
        if (first->sizing) return nullptr;  // another worker reads its size
        if (!first->sized) {
            // The size is read from the file, without holding the others up.
            first->sizing = true;
            slot.unlock();
            int64_t bytes = 0;
            try {
                bytes = std::max<int64_t>(0, size_(first->path));
            } catch (...) {
                bytes = 0;  // an unreadable file fails in the decode step, where it is reported
            }
            slot.lock();
            first->sizing = false;
            first->sized = true;
            first->bytes = bytes;
            continue;  // things may have changed meanwhile
        }
        return first == awaited || MayStart(*first) ? first : nullptr;
    }
}

void SdlImageDecodeQueue::Decode(const std::shared_ptr<Pending>& pending) {
    bool abandoned = false;
    {
        std::lock_guard guard(pending->lock);
        abandoned = pending->abandoned;
    }
    std::shared_ptr<DecodedImage> image;
    if (!abandoned) {
        try {
            image = step_(pending->path);
        } catch (...) {
            // A failed decode is reported by the synchronous load that follows.
            image.reset();
        }
    }
    {
        // The announced size gives way to what was decoded, in one step.
        std::lock_guard slot(slotLock_);
        runningBytes_ -= pending->bytes;
        if (image) AddPrepared(image->Bytes());
    }
    // The bytes settled: a decode held back by the budget may start on another worker.
    slotFreed_.notify_all();
    {
        std::lock_guard guard(pending->lock);
        pending->done = true;
        if (pending->abandoned && image) {
            Release(*image);
            image.reset();
        }
        pending->image = std::move(image);
    }
    pending->finished.notify_all();
}

bool SdlImageDecodeQueue::MayStart(const Pending& pending) const {
    // Asked only for the earliest waiting decode: in the order the pictures were asked for, which is the
    // order the loader takes them in, what is held is always the next to be taken, never a later picture
    // that would sit beside a large earlier one.
    const int64_t committed = preparedBytes_ + runningBytes_;
    return committed == 0 || committed + pending.bytes <= budgetBytes_;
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
    Abandon(pending);
}

void SdlImageDecodeQueue::Abandon(const std::shared_ptr<Pending>& pending) {
    bool waiting = false;
    {
        // One still waiting never starts: it ends here, without a decode.
        std::lock_guard slot(slotLock_);
        waiting = waiting_.erase(pending->order) > 0;
    }
    {
        std::lock_guard guard(pending->lock);
        pending->abandoned = true;
        if (waiting) pending->done = true;
        if (pending->done && pending->image) {
            Release(*pending->image);
            pending->image.reset();
        }
    }
    if (waiting) pending->finished.notify_all();
}

void SdlImageDecodeQueue::Dispose() {
    std::map<std::string, std::shared_ptr<Pending>> all;
    {
        std::lock_guard guard(pendingLock_);
        all.swap(pending_);
    }
    for (auto& [path, pending] : all) Abandon(pending);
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
