// The decode queue: one decode per path, slot limits, failures, discards and the byte peak.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "render/SdlImageDecodeQueue.h"

namespace corvx::testing {
namespace {

// A decode step the test releases path by path, counting how often each path was decoded.
class GatedDecoder {
public:
    std::shared_ptr<DecodedImage> Decode(const std::string& path) {
        std::unique_lock lock(mutex_);
        ++started_[path];
        ++running_;
        maxRunning_ = std::max(maxRunning_, running_);
        changed_.notify_all();
        changed_.wait(lock, [&] { return released_.contains(path) || releaseAll_; });
        --running_;
        if (path.starts_with("bad")) throw std::runtime_error("Could not decode the image.");
        auto image = std::make_shared<DecodedImage>();
        image->width = 100;
        image->height = 100;
        image->rgba.assign(40000, 0);
        return image;
    }
    void Release(const std::string& path) {
        std::lock_guard lock(mutex_);
        released_.insert(path);
        changed_.notify_all();
    }
    void ReleaseAll() {
        std::lock_guard lock(mutex_);
        releaseAll_ = true;
        changed_.notify_all();
    }
    void WaitStarted(const std::string& path) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return started_[path] > 0; });
    }
    // The first of the paths whose decode has started.
    std::string WaitAnyStarted(const std::vector<std::string>& paths) {
        std::unique_lock lock(mutex_);
        std::string found;
        changed_.wait(lock, [&] {
            for (const auto& path : paths) {
                if (started_[path] > 0) {
                    found = path;
                    return true;
                }
            }
            return false;
        });
        return found;
    }
    int Started(const std::string& path) {
        std::lock_guard lock(mutex_);
        return started_[path];
    }
    int MaxRunning() {
        std::lock_guard lock(mutex_);
        return maxRunning_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, int> started_;
    std::set<std::string> released_;
    bool releaseAll_ = false;
    int running_ = 0;
    int maxRunning_ = 0;
};

struct DecodeQueueTest : ::testing::Test {
    ~DecodeQueueTest() override { gate.ReleaseAll(); }
    SdlImageDecodeQueue::DecodeStep Step() {
        return [this](const std::string& path) { return gate.Decode(path); };
    }
    GatedDecoder gate;
};

TEST_F(DecodeQueueTest, PreparingTwiceStartsOneDecode) {
    SdlImageDecodeQueue queue(Step(), 2);
    queue.Prepare("a");
    queue.Prepare("a");
    gate.WaitStarted("a");
    EXPECT_FALSE(queue.IsReady("a"));
    gate.Release("a");
    ASSERT_NE(queue.Take("a"), nullptr);
    EXPECT_EQ(gate.Started("a"), 1);
    EXPECT_TRUE(queue.IsReady("a"));
    EXPECT_EQ(queue.Take("a"), nullptr);  // taken once only
}

TEST_F(DecodeQueueTest, PeakCountsImagesWaitingForUpload) {
    SdlImageDecodeQueue queue(Step(), 2);
    gate.ReleaseAll();
    queue.Prepare("a");
    queue.Prepare("b");
    while (!queue.IsReady("a") || !queue.IsReady("b")) std::this_thread::yield();
    ASSERT_NE(queue.Take("a"), nullptr);
    EXPECT_EQ(queue.TakePeakPreparedPixelBytes(), 80000);
    EXPECT_EQ(queue.TakePeakPreparedPixelBytes(), 40000);
    queue.Discard("b");
    EXPECT_EQ(queue.PreparedBytes(), 0);
}

TEST_F(DecodeQueueTest, FailedDecodeIsReadyAndTakesNothing) {
    SdlImageDecodeQueue queue(Step(), 1);
    gate.ReleaseAll();
    queue.Prepare("bad.png");
    EXPECT_EQ(queue.Take("bad.png"), nullptr);
    EXPECT_EQ(queue.PreparedBytes(), 0);
    EXPECT_TRUE(queue.IsReady("never prepared"));
}

TEST_F(DecodeQueueTest, DiscardOfARunningDecodeReleasesItsBytesWhenItFinishes) {
    SdlImageDecodeQueue queue(Step(), 1);
    queue.Prepare("a");
    gate.WaitStarted("a");
    queue.Discard("a");
    EXPECT_TRUE(queue.IsReady("a"));
    gate.Release("a");
    queue.Prepare("c");  // reaps finished abandoned decodes
    gate.Release("c");
    ASSERT_NE(queue.Take("c"), nullptr);
    EXPECT_EQ(queue.PreparedBytes(), 0);
}

TEST_F(DecodeQueueTest, OneSlotDecodesOneImageAtATime) {
    SdlImageDecodeQueue queue(Step(), 1);
    queue.Prepare("a");
    queue.Prepare("b");
    // Either may take the slot first; the other waits until it is given back.
    const std::string first = gate.WaitAnyStarted({"a", "b"});
    const std::string second = first == "a" ? "b" : "a";
    EXPECT_EQ(gate.Started(second), 0);
    gate.Release(first);
    gate.WaitStarted(second);
    gate.Release(second);
    ASSERT_NE(queue.Take("a"), nullptr);
    ASSERT_NE(queue.Take("b"), nullptr);
    EXPECT_EQ(gate.MaxRunning(), 1);
}

TEST_F(DecodeQueueTest, DisposeAbandonsEverythingAndTheQueueStaysUsable) {
    SdlImageDecodeQueue queue(Step(), 2);
    queue.Prepare("a");
    queue.Prepare("b");
    queue.Dispose();
    EXPECT_TRUE(queue.IsReady("a"));
    EXPECT_EQ(queue.Take("a"), nullptr);
    gate.ReleaseAll();
    queue.Prepare("c");
    EXPECT_NE(queue.Take("c"), nullptr);
}

TEST(DecodeRasterTest, BytesThatAreNoImageRaiseAClearError) {
    const std::vector<uint8_t> garbage{0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_THROW(SdlImageDecodeQueue::DecodeRaster(garbage), std::runtime_error);
    EXPECT_THROW(SdlImageDecodeQueue::DecodeRaster({}), std::runtime_error);
}

}  // namespace
}  // namespace corvx::testing
