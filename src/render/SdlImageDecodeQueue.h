// Background PNG decoding ahead of use: at most one pending decode per content path, a limited number
// of decodes at once, and the pixel bytes of decoded images that wait for their upload, kept within a
// budget that never holds back the picture the loader waits for.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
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

    // `slots` decodes run at once (1 when fewer than 2 are asked for).
    SdlImageDecodeQueue(DecodeStep step, int slots);
    // With a budget, decodes ahead start in the order of their Prepare calls, each only while the pixels
    // decoded and awaiting upload, with those of the decodes running and its own (as `size` tells them),
    // stay within `budgetBytes`, or whatever its size when nothing is held or running. The path the
    // loader waits for (IsReady or Take asked for it) starts at once whatever is held, so a budget can
    // slow loading down but never stop it. A budget below 1 means none.
    SdlImageDecodeQueue(DecodeStep step, int slots, int64_t budgetBytes, SizeStep size);
    // Abandons everything pending and waits for the decodes already running.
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
        std::mutex lock;
        std::condition_variable finished;
        bool done = false;
        bool abandoned = false;
        std::shared_ptr<DecodedImage> image;
        // Set under slotLock_: the loader waits for this path.
        bool awaited = false;
        // The order of the Prepare calls.
        uint64_t order = 0;
        std::jthread worker;  // last: started once the fields above exist
    };

    void Run(Pending& pending, const std::string& path, std::stop_token stop);
    void Abandon(std::shared_ptr<Pending> pending);
    void ReapAbandoned();
    // Under slotLock_.
    void AddPrepared(int64_t bytes);
    void Release(const DecodedImage& image);
    // Lets a decode of the pending record start past the budget.
    void Await(const std::shared_ptr<Pending>& pending);
    // Whether a decode needing `bytes` may start now; under slotLock_.
    bool MayStart(const Pending& pending, int64_t bytes) const;

    DecodeStep step_;

    std::mutex pendingLock_;
    std::map<std::string, std::shared_ptr<Pending>> pending_;
    // Abandoned decodes still running; joined once they finish, or by the destructor.
    std::vector<std::shared_ptr<Pending>> abandoned_;

    SizeStep size_;
    int64_t budgetBytes_ = 0;

    // Guards the slots and the byte counts: a decode's start depends on both.
    std::mutex slotLock_;
    std::condition_variable_any slotFreed_;
    int freeSlots_;
    // The order numbers of the decodes waiting to start (from Prepare on).
    std::set<uint64_t> waiting_;
    uint64_t nextOrder_ = 0;
    // The sizes the running decodes announced.
    int64_t runningBytes_ = 0;
    int64_t preparedBytes_ = 0;
    int64_t peakBytes_ = 0;
};

}  // namespace corvx
