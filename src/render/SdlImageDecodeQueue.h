// Background PNG decoding ahead of use: at most one pending decode per content path, a limited number
// of decodes at once, and the pixel bytes of decoded images that wait for their upload.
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

    // `slots` decodes run at once (1 when fewer than 2 are asked for).
    SdlImageDecodeQueue(DecodeStep step, int slots);
    // Abandons everything pending and waits for the decodes already running.
    ~SdlImageDecodeQueue();
    SdlImageDecodeQueue(const SdlImageDecodeQueue&) = delete;
    SdlImageDecodeQueue& operator=(const SdlImageDecodeQueue&) = delete;

    // Main thread only, all of them.
    void Prepare(const std::string& path);
    // False only while a decode of the path is pending and has not finished.
    bool IsReady(const std::string& path);
    bool HasPending(const std::string& path);
    // Waits for the path's decode and hands its image over; null when none was pending or it failed.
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
        std::jthread worker;  // last: started once the fields above exist
    };

    void Run(Pending& pending, const std::string& path, std::stop_token stop);
    void Abandon(std::shared_ptr<Pending> pending);
    void ReapAbandoned();
    void Hold(const DecodedImage& image);
    void Release(const DecodedImage& image);

    DecodeStep step_;

    std::mutex pendingLock_;
    std::map<std::string, std::shared_ptr<Pending>> pending_;
    // Abandoned decodes still running; joined once they finish, or by the destructor.
    std::vector<std::shared_ptr<Pending>> abandoned_;

    std::mutex slotLock_;
    std::condition_variable_any slotFreed_;
    int freeSlots_;

    std::mutex bytesLock_;
    int64_t preparedBytes_ = 0;
    int64_t peakBytes_ = 0;
};

}  // namespace corvx
