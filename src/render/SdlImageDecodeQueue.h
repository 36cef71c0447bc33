// Background PNG decoding ahead of use: at most one pending decode per content path, a small pool of
// threads decoding a picture each at a time, and the pixel bytes of decoded images that wait for their
// upload, kept within a budget that never holds back the picture the loader waits for.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace corvx {

// A decoded image: straight (not premultiplied) RGBA bytes, red first, rows without padding.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    // The size of the picture in its file when it was shrunk for upload; 0 when it was not.
    int sourceWidth = 0;
    int sourceHeight = 0;

    int64_t Bytes() const { return int64_t{width} * int64_t{height} * 4; }
    int SourceWidth() const { return sourceWidth > 0 ? sourceWidth : width; }
    int SourceHeight() const { return sourceHeight > 0 ? sourceHeight : height; }
};

class SdlImageDecodeQueue {
public:
    // Turns a content path into a decoded image; throws on any failure (missing file, bad PNG).
    using DecodeStep = std::function<std::shared_ptr<DecodedImage>(const std::string& path)>;

    // The pixel bytes a path will decode to, read cheaply before its decode (its file's header); 0 when
    // unknown. Throws nothing it can avoid; a throw counts as 0.
    using SizeStep = std::function<int64_t(const std::string& path)>;

    // `slots` decodes run at once (1 when fewer than 2 are asked for), on a pool of as many threads that
    // start as the decodes are asked for.
    SdlImageDecodeQueue(DecodeStep step, int slots);
    // With a budget, decodes ahead start in the order of their Prepare calls, each only while the pixels
    // decoded and awaiting upload, with those of the decodes running and its own (as `size` tells them),
    // stay within `budgetBytes`, or whatever its size when nothing is held or running. The path the
    // loader waits for (IsReady or Take asked for it) starts at once whatever is held, so a budget can
    // slow loading down but never stop it. A budget below 1 means none.
    SdlImageDecodeQueue(DecodeStep step, int slots, int64_t budgetBytes, SizeStep size);
    // Abandons everything pending, waits for the decodes already running and ends the pool.
    ~SdlImageDecodeQueue();
    SdlImageDecodeQueue(const SdlImageDecodeQueue&) = delete;
    SdlImageDecodeQueue& operator=(const SdlImageDecodeQueue&) = delete;

    // Main thread only, all of them.
    void Prepare(const std::string& path);
    // False only while a decode of the path is pending and has not finished. Asking marks the path as
    // awaited: its decode starts past the budget.
    bool IsReady(const std::string& path);
    bool HasPending(const std::string& path);
    // Waits for the path's decode (started past the budget) and hands its image over; null when none was
    // pending or it failed.
    std::shared_ptr<DecodedImage> Take(const std::string& path);
    // Forgets the path's decode; a running one finishes and its image is dropped then.
    void Discard(const std::string& path);
    // The peak of PreparedBytes since the last call; the new window starts at the current amount.
    int64_t TakePeakPreparedPixelBytes();
    int64_t PreparedBytes();
    // Abandons every pending decode; the queue stays usable.
    void Dispose();

    // PNG bytes to straight RGBA; throws std::runtime_error "Could not decode the image." for bytes it
    // cannot read. Below a `scale` of 1 the picture is shrunk to that share of its size row by row as the
    // decoder hands the rows out (PngCodec), so the full-size picture is never held.
    static std::shared_ptr<DecodedImage> DecodeRaster(std::span<const uint8_t> bytes, float scale = 1);

private:
    struct Pending {
        std::string path;
        std::mutex lock;
        std::condition_variable finished;
        bool done = false;
        bool abandoned = false;
        std::shared_ptr<DecodedImage> image;
        // The fields below are under slotLock_.
        // The loader waits for this path.
        bool awaited = false;
        // The order of the Prepare calls.
        uint64_t order = 0;
        // The size announced for its decode, once a worker has read it.
        bool sized = false;
        bool sizing = false;
        int64_t bytes = 0;
    };

    // One worker of the pool: takes the decodes in turn until the queue ends.
    void Work();
    // The waiting decode a worker may start now, or null; under slotLock_ (held by `slot`, which it may
    // let go while it reads a picture's size).
    std::shared_ptr<Pending> NextToStart(std::unique_lock<std::mutex>& slot);
    void Decode(const std::shared_ptr<Pending>& pending);
    void Abandon(const std::shared_ptr<Pending>& pending);
    // Under slotLock_.
    void AddPrepared(int64_t bytes);
    void Release(const DecodedImage& image);
    // Lets a decode of the pending record start past the budget.
    void Await(const std::shared_ptr<Pending>& pending);
    // Whether a decode needing `bytes` may start now; under slotLock_.
    bool MayStart(const Pending& pending) const;

    DecodeStep step_;

    std::mutex pendingLock_;
    std::map<std::string, std::shared_ptr<Pending>> pending_;

    SizeStep size_;
    int64_t budgetBytes_ = 0;

    // Guards the workers, the waiting decodes and the byte counts: a decode's start depends on them all.
    std::mutex slotLock_;
    std::condition_variable slotFreed_;
    // The pool's size: workers start as decodes are asked for, never more than this many.
    int slots_;
    int idleWorkers_ = 0;
    bool ending_ = false;
    // The decodes waiting to start, by the order of their Prepare calls.
    std::map<uint64_t, std::shared_ptr<Pending>> waiting_;
    uint64_t nextOrder_ = 0;
    // The sizes the running decodes announced.
    int64_t runningBytes_ = 0;
    int64_t preparedBytes_ = 0;
    int64_t peakBytes_ = 0;
    // Last: the workers end before the fields they use.
    std::vector<std::thread> workers_;
};

}  // namespace corvx
