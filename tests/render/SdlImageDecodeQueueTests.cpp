// The decode queue: one decode per path, slot limits, failures, discards and the byte peak.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include <unistd.h>

#include "render/PngCodec.h"
#include "render/SdlImageDecodeQueue.h"

namespace corvx::testing {
namespace {

// A decode step the test releases path by path, counting how often each path was decoded.
class GatedDecoder {
public:
    // Runs on the queue's worker threads. The count goes up and the waiters are woken before the
    // gate is checked, so a test can see a decode that has begun but cannot end. Waiting gives the
    // mutex back, which lets several decodes stand here at once and makes maxRunning_ meaningful.
    std::shared_ptr<DecodedImage> Decode(const std::string& path) {
        std::unique_lock lock(mutex_);
        ++started_[path];
        ++running_;
        maxRunning_ = std::max(maxRunning_, running_);
        changed_.notify_all();
        changed_.wait(lock, [&] { return released_.contains(path) || releaseAll_; });
        --running_;
        // The throw comes after the gate and after running_ has gone down, so a failing path is
        // held, released and counted like any other.
        if (path.starts_with("bad")) throw std::runtime_error("Could not decode the image.");
        auto image = std::make_shared<DecodedImage>();
        image->width = 100;
        image->height = 100;
        // 100 x 100 pixels of four bytes each give the 40000 bytes that the byte counts of the
        // tests are built on.
        image->rgba.assign(40000, 0);
        return image;
    }
    // A release is remembered: given before the decode starts, it lets that decode pass without a
    // stop.
    void Release(const std::string& path) {
        std::lock_guard lock(mutex_);
        released_.insert(path);
        changed_.notify_all();
    }
    // Also opens the gate for paths that have not been prepared yet, for the rest of the test.
    void ReleaseAll() {
        std::lock_guard lock(mutex_);
        releaseAll_ = true;
        changed_.notify_all();
    }
    // Counts never fall, so a decode that has already ended satisfies the wait too. There is no
    // time limit: a decode that does not start blocks the test here.
    void WaitStarted(const std::string& path) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return started_[path] > 0; });
    }
    // Whether the path's decode starts within `limit`: for a start that must not happen, the bound only
    // keeps the test short (a start that does happen comes at once).
    bool StartsWithin(const std::string& path, std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        // wait_for gives the predicate's value, so the result is true at once for a path that
        // started earlier and false only when the limit passes without a start.
        return changed_.wait_for(lock, limit, [&] { return started_[path] > 0; });
    }
    // The first of the paths whose decode has started.
    std::string WaitAnyStarted(const std::vector<std::string>& paths) {
        std::unique_lock lock(mutex_);
        std::string found;
        // When several have started, the one listed first wins, not the one that started first.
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
    // Guards all the fields below, which the workers and the test thread both touch.
    std::mutex mutex_;
    // One condition serves both directions, workers waiting for a release and tests waiting for a
    // start, so every change wakes all waiters; waking just one could pick a thread whose
    // predicate is still false.
    std::condition_variable changed_;
    std::map<std::string, int> started_;
    std::set<std::string> released_;
    bool releaseAll_ = false;
    int running_ = 0;
    // The highest value running_ has reached in the life of the decoder; it is not reset between
    // queues that share it.
    int maxRunning_ = 0;
};

struct DecodeQueueTest : ::testing::Test {
    // The body of a destructor runs before the members go, so a decode a test left standing in the
    // gate is let through while its mutex and condition still exist.
    ~DecodeQueueTest() override { gate.ReleaseAll(); }
    // The step holds a pointer to the fixture, so whatever calls it must be done before the
    // fixture is gone. All queues of one test count in the same gate.
    SdlImageDecodeQueue::DecodeStep Step() {
        return [this](const std::string& path) { return gate.Decode(path); };
    }
    GatedDecoder gate;
};

// Two slots are given so that a second decode of the same path would have room to start; one slot
// could hide it behind the first.
TEST_F(DecodeQueueTest, PreparingTwiceStartsOneDecode) {
    SdlImageDecodeQueue queue(Step(), 2);
    queue.Prepare("a");
    queue.Prepare("a");
    gate.WaitStarted("a");
    EXPECT_FALSE(queue.IsReady("a"));
    gate.Release("a");
    // The release only wakes the worker, so the picture may not be finished yet: Take has to wait
    // for it rather than give nothing.
    ASSERT_NE(queue.Take("a"), nullptr);
    EXPECT_EQ(gate.Started("a"), 1);
    // Ready means that there is nothing left to wait for, not that a picture is there: after the
    // take the path counts as ready although Take gives nullptr.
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
    // Both pictures were held together before the take: 2 x 40000. Reading the peak starts it over
    // from what is still held, which is b alone, so the second read gives 40000.
    EXPECT_EQ(queue.TakePeakPreparedPixelBytes(), 80000);
    EXPECT_EQ(queue.TakePeakPreparedPixelBytes(), 40000);
    queue.Discard("b");
    EXPECT_EQ(queue.PreparedBytes(), 0);
}

TEST_F(DecodeQueueTest, FailedDecodeIsReadyAndTakesNothing) {
    SdlImageDecodeQueue queue(Step(), 1);
    gate.ReleaseAll();
    queue.Prepare("bad.png");
    // The exception thrown on the worker does not reach the caller of Take; the failure arrives as
    // nullptr and leaves no bytes counted.
    EXPECT_EQ(queue.Take("bad.png"), nullptr);
    EXPECT_EQ(queue.PreparedBytes(), 0);
    // An unknown path is ready as well, so a loop that polls for it ends instead of spinning
    // forever.
    EXPECT_TRUE(queue.IsReady("never prepared"));
}

TEST_F(DecodeQueueTest, DiscardOfARunningDecodeReleasesItsBytesWhenItFinishes) {
    SdlImageDecodeQueue queue(Step(), 1);
    queue.Prepare("a");
    gate.WaitStarted("a");
    // The gate for a is still closed, and this same thread opens it two lines later, so Discard
    // must return without waiting for the decode.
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
    // The first decode cannot leave the gate before its release below, so the slot is certainly
    // taken while this is checked.
    EXPECT_EQ(gate.Started(second), 0);
    gate.Release(first);
    // Neither picture has been taken yet: the slot comes back when a decode ends, not when its
    // picture is collected.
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
    // Called with the gate closed, so it must not wait for decodes that are already running.
    queue.Dispose();
    EXPECT_TRUE(queue.IsReady("a"));
    EXPECT_EQ(queue.Take("a"), nullptr);
    // The abandoned decodes may still stand in the gate and occupy both slots; without the release
    // c might find none.
    gate.ReleaseAll();
    queue.Prepare("c");
    EXPECT_NE(queue.Take("c"), nullptr);
}

// Every picture of these tests decodes to 100 x 100 pixels: 40000 bytes.
constexpr int64_t ImageBytes = 40000;

struct DecodeBudgetTest : DecodeQueueTest {
    // Tells the queue a picture's bytes before it is decoded. The value has to match what the
    // gate's decoder produces, or the budgets below would not mean whole pictures.
    SdlImageDecodeQueue::SizeStep Size() {
        return [](const std::string&) { return ImageBytes; };
    }
};

TEST_F(DecodeBudgetTest, ADecodeAheadWaitsUntilThePicturesBeforeItAreTaken) {
    // Room for one picture: the second waits although a slot is free, and starts once the first is taken.
    SdlImageDecodeQueue queue(Step(), 2, ImageBytes + ImageBytes / 4, Size());
    // The budget is 50000 bytes: a takes 40000, and b would bring the total to 80000.
    queue.Prepare("a");
    gate.WaitStarted("a");
    queue.Prepare("b");
    // Nothing has asked for b yet, neither IsReady nor Take; asking would let it start past the
    // budget and spoil the check.
    EXPECT_FALSE(gate.StartsWithin("b", std::chrono::milliseconds(300)));
    gate.ReleaseAll();
    ASSERT_NE(queue.Take("a"), nullptr);
    gate.WaitStarted("b");
    ASSERT_NE(queue.Take("b"), nullptr);
    EXPECT_EQ(gate.MaxRunning(), 1);
    // The bytes of a had left the count before those of b came in; held together they would have
    // made 80000.
    EXPECT_EQ(queue.TakePeakPreparedPixelBytes(), ImageBytes);
}

TEST_F(DecodeBudgetTest, SmallPicturesRunAheadTogetherWithinTheBudget) {
    SdlImageDecodeQueue queue(Step(), 2, 2 * ImageBytes, Size());
    gate.ReleaseAll();
    queue.Prepare("a");
    queue.Prepare("b");
    queue.Prepare("c");
    // a and b fit; c must wait for a take, so the peak is two pictures, never three.
    for (const char* path : {"a", "b", "c"}) ASSERT_NE(queue.Take(path), nullptr) << path;
    // An upper bound, not an equality: the gate is open, so timing decides whether a is taken
    // before b is finished, and then the peak may be lower.
    EXPECT_LE(queue.TakePeakPreparedPixelBytes(), 2 * ImageBytes);
    EXPECT_EQ(queue.PreparedBytes(), 0);
}

// The loader may wait for a picture before any worker has read its size: it starts at once all the same,
// and its bytes hold the budget while it decodes, so the picture ahead of it waits.
TEST_F(DecodeBudgetTest, APictureTheLoaderWaitsForFillsTheBudgetWhileItDecodes) {
    // The promise, the future and the flag are declared before the queue, so they outlive it; its
    // size step refers to them from a worker thread.
    std::promise<void> sizeFirst;
    const std::shared_future<void> mayReadFirst = sizeFirst.get_future().share();
    std::atomic<bool> firstSizing{false};
    SdlImageDecodeQueue queue(Step(), 2, ImageBytes + ImageBytes / 4, [&](const std::string& path) {
        if (path == "first") {
            // Set from the worker and polled by the test thread, hence atomic. Once it is seen,
            // one worker is known to be stuck reading the size of "first", with a not yet
            // prepared.
            firstSizing = true;
            mayReadFirst.wait();
        }
        return ImageBytes;
    });
    queue.Prepare("first");
    while (!firstSizing) std::this_thread::yield();
    queue.Prepare("a");
    // The poll does more than check: it tells the queue that the loader wants a, which starts it
    // on the other slot.
    EXPECT_FALSE(queue.IsReady("a"));
    gate.WaitStarted("a");
    // The size of "first" is now known, but 40000 more on top of the running a makes 80000, over
    // the budget of 50000.
    sizeFirst.set_value();
    EXPECT_FALSE(gate.StartsWithin("first", std::chrono::milliseconds(300)));
    gate.ReleaseAll();
    ASSERT_NE(queue.Take("a"), nullptr);
    gate.WaitStarted("first");
    ASSERT_NE(queue.Take("first"), nullptr);
    EXPECT_EQ(gate.MaxRunning(), 1);
}

// The budget is 20000 and the picture 40000, so it would not fit even in an empty queue. If the
// limit were strict, the wait for its start would not end.
TEST_F(DecodeBudgetTest, APictureLargerThanTheBudgetStartsWhenNothingIsAhead) {
    SdlImageDecodeQueue queue(Step(), 1, ImageBytes / 2, Size());
    queue.Prepare("a");
    gate.WaitStarted("a");  // nobody waits for it, yet it decodes
    gate.ReleaseAll();
    ASSERT_NE(queue.Take("a"), nullptr);
}

// The loader may wait for a picture while others it prepared fill the budget (a cover kept decoded for
// the pack screen, say): the picture it waits for decodes all the same, whether it polls or takes.
TEST_F(DecodeBudgetTest, ThePictureTheLoaderWaitsForDecodesPastAFullBudget) {
    for (const bool polls : {true, false}) {
        SCOPED_TRACE(polls ? "polling IsReady" : "taking");
        SdlImageDecodeQueue queue(Step(), 2, ImageBytes, Size());
        gate.ReleaseAll();
        // Its 40000 bytes are exactly the budget, and it is not taken, so no room comes free for
        // "wanted" in the ordinary way.
        queue.Prepare("held");
        while (!queue.IsReady("held")) std::this_thread::yield();
        queue.Prepare("wanted");
        // The explicit launch policy puts the loader on its own thread; a deferred task would not
        // run during wait_for and would report itself as deferred, not ready.
        auto result = std::async(std::launch::async, [&] {
            if (polls) {
                while (!queue.IsReady("wanted")) std::this_thread::yield();
            }
            return queue.Take("wanted");
        });
        ASSERT_EQ(result.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "the loader hangs";
        EXPECT_NE(result.get(), nullptr);
        EXPECT_EQ(queue.PreparedBytes(), ImageBytes);  // "held" is still there
        queue.Dispose();
    }
}

TEST_F(DecodeBudgetTest, AnAbandonedDecodeWaitingForTheBudgetEndsWithoutDecoding) {
    SdlImageDecodeQueue queue(Step(), 2, ImageBytes, Size());
    gate.ReleaseAll();
    queue.Prepare("a");
    while (!queue.IsReady("a")) std::this_thread::yield();
    queue.Prepare("b");
    // Discarded before Dispose frees the bytes of a: the room that appears then must not start a
    // decode nobody wants.
    queue.Discard("b");
    queue.Dispose();
    EXPECT_EQ(gate.Started("b"), 0);
    EXPECT_EQ(queue.PreparedBytes(), 0);
}

// Real PNG files in a temporary folder, more of them than the pool has threads, one of them broken and
// the budget small: every picture arrives with its own pixels, the broken one arrives as nothing, and
// no more threads decode than the pool's size.
TEST(DecodeQueuePoolTest, EveryPictureArrivesOnNoMoreThreadsThanThePoolHas) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("corvx-decode-pool-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    constexpr int Count = 9;
    for (int i = 0; i < Count; ++i) {
        DecodedImage picture;
        picture.width = 20 + i;
        picture.height = 10;
        // Width and fill both tell the pictures apart: number 3 is 23 wide with every byte 30.
        // Alpha gets the same value, so pixels multiplied by their alpha would come back as about
        // 4 instead of 30.
        picture.rgba.assign(static_cast<size_t>(picture.width) * 10 * 4, static_cast<uint8_t>(10 * i));
        PngCodec::Write(picture, (folder / (std::to_string(i) + ".png")).string());
    }
    {
        // The inner scope closes the file, so its bytes are on disk before a worker reads it.
        std::ofstream broken(folder / "broken.png", std::ios::binary);
        broken << "\x89PNG not really";
    }
    for (const int slots : {1, 2}) {
        SCOPED_TRACE(slots);
        std::mutex lock;
        std::set<std::thread::id> threads;
        auto read = [&](const std::string& path) {
            {
                // Held only for the insert, so that reading and decoding on two threads can still
                // overlap.
                std::lock_guard guard(lock);
                threads.insert(std::this_thread::get_id());
            }
            std::ifstream in(folder / (path + ".png"), std::ios::binary);
            const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
            return SdlImageDecodeQueue::DecodeRaster(bytes);
        };
        // Each picture is declared as 1200 bytes, a little above the real 800 to 1120. Two fit in
        // the budget of 3000 and a third, at 3600, has to wait.
        SdlImageDecodeQueue queue(read, slots, 3000, [](const std::string&) { return int64_t{1200}; });
        std::vector<std::string> paths;
        for (int i = 0; i < Count; ++i) paths.push_back(std::to_string(i));
        // Placed in the middle, after "3", so the pictures behind it arrive only if a failed
        // decode gives back its slot and its share of the budget.
        paths.insert(paths.begin() + 4, "broken");
        for (const auto& path : paths) queue.Prepare(path);
        for (const auto& path : paths) {
            while (!queue.IsReady(path)) std::this_thread::yield();
            const std::shared_ptr<DecodedImage> image = queue.Take(path);
            if (path == "broken") {
                EXPECT_EQ(image, nullptr);
                continue;
            }
            ASSERT_NE(image, nullptr) << path;
            const int i = std::stoi(path);
            EXPECT_EQ(image->width, 20 + i) << path;
            EXPECT_EQ(image->rgba.at(0), 10 * i) << path;
        }
        EXPECT_EQ(queue.PreparedBytes(), 0);
        // The queue and its workers still exist here, so the set is read under the same lock they
        // write it with.
        std::lock_guard guard(lock);
        EXPECT_GE(threads.size(), 1u);
        // Not an exact count: one quick worker may decode everything while the other gets nothing
        // to do.
        EXPECT_LE(threads.size(), static_cast<size_t>(slots));
    }
    std::filesystem::remove_all(folder);
}

TEST(DecodeRasterTest, BytesThatAreNoImageRaiseAClearError) {
    // Begins like a PNG but is shorter than the eight-byte signature, so recognising the first
    // letters is not enough to accept it.
    const std::vector<uint8_t> garbage{0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_THROW(SdlImageDecodeQueue::DecodeRaster(garbage), std::runtime_error);
    // Empty input must raise the same kind of error rather than give an empty picture.
    EXPECT_THROW(SdlImageDecodeQueue::DecodeRaster({}), std::runtime_error);
}

// One 3 x 2 picture (red, green, blue, translucent white, transparent black, grey) saved in the layouts a
// PNG writer may choose: every layout decodes to the same straight RGBA pixels, alpha included, whether
// the decoder's pixels are taken as they come or converted.
TEST(DecodeRasterTest, EveryPngLayoutDecodesToStraightRgbaPixels) {
    const struct {
        const char* layout;
        std::vector<uint8_t> png;
        // What the layout can hold, not always the picture as described: RGB without alpha, for
        // one, expects 255 for every alpha. Straight means that translucent white stays 255, 255,
        // 255, 128 and is not scaled down to 128.
        std::vector<uint8_t> rgba;
    } cases[] = {
        {"eight-bit RGBA",
         {
             0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
             0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x9d,
             0x74, 0x66, 0x1a, 0x00, 0x00, 0x00, 0x1c, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x05, 0xc1,
             0x81, 0x01, 0x00, 0x20, 0x08, 0xc0, 0x20, 0xec, 0x72, 0xbd, 0x7c, 0x81, 0x48, 0xa2, 0x9e,
             0x3a, 0x63, 0x76, 0xcf, 0x07, 0x8f, 0xc4, 0x09, 0xff, 0x2e, 0x65, 0x45, 0x61, 0x00, 0x00,
             0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
         },
         {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,
          255, 255, 255, 128, 0, 0,   0, 0,   128, 128, 128, 255}},
        {"RGB without alpha",
         {
             0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
             0x44, 0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00,
             0x00, 0x12, 0x16, 0xf1, 0x4d, 0x00, 0x00, 0x00, 0x1a, 0x49, 0x44, 0x41, 0x54, 0x78,
             0x9c, 0x05, 0xc1, 0x81, 0x01, 0x00, 0x20, 0x08, 0xc0, 0x20, 0xec, 0x72, 0xbd, 0x7c,
             0x81, 0x10, 0x7a, 0xca, 0xd8, 0xbd, 0x0f, 0x3e, 0xf2, 0x06, 0x80, 0x1c, 0xf8, 0xe7,
             0xce, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
         },
         {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,
          255, 255, 255, 255, 0, 0,   0, 255, 128, 128, 128, 255}},
        {"a palette with alpha per entry",
         {
             0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
             0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x04, 0x03, 0x00, 0x00, 0x00, 0x6f,
             0x5a, 0x7b, 0x29, 0x00, 0x00, 0x00, 0x1e, 0x50, 0x4c, 0x54, 0x45, 0x00, 0x00, 0x00, 0x00,
             0x00, 0xff, 0x00, 0xff, 0x00, 0x80, 0x80, 0x80, 0xff, 0x00, 0x00, 0xff, 0xff, 0xff, 0x00,
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x9c, 0x9e, 0xe7, 0x82,
             0x00, 0x00, 0x00, 0x0a, 0x74, 0x52, 0x4e, 0x53, 0x00, 0xff, 0xff, 0xff, 0xff, 0x80, 0x00,
             0x00, 0xff, 0xff, 0x65, 0x96, 0x51, 0x54, 0x00, 0x00, 0x00, 0x0e, 0x49, 0x44, 0x41, 0x54,
             0x78, 0x9c, 0x63, 0x70, 0x12, 0x60, 0x08, 0x30, 0x00, 0x00, 0x02, 0x60, 0x00, 0xd3, 0x80,
             0x9d, 0x96, 0xdc, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
         },
         {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,
          255, 255, 255, 128, 0, 0,   0, 0,   128, 128, 128, 255}},
        {"grey with alpha",
         {
             0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
             0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x04, 0x00, 0x00, 0x00, 0x37, 0x7d, 0xae,
             0x91, 0x00, 0x00, 0x00, 0x16, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf0, 0xf9, 0x3f, 0xed,
             0xbf, 0xec, 0x7f, 0x86, 0xff, 0x0d, 0x0c, 0x0c, 0x0d, 0xff, 0x01, 0x33, 0xbc, 0x06, 0xfb, 0x1d,
             0x0d, 0xa8, 0x1b, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
         },
         {76,  76,  76,  255, 150, 150, 150, 255, 29,  29,  29,  255,
          255, 255, 255, 128, 0,   0,   0,   0,   128, 128, 128, 255}},
        {"RGB with a transparent colour",
         {
             0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
             0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0x12,
             0x16, 0xf1, 0x4d, 0x00, 0x00, 0x00, 0x06, 0x74, 0x52, 0x4e, 0x53, 0x00, 0x00, 0x00, 0x00,
             0x00, 0x00, 0x6e, 0xa6, 0x07, 0x91, 0x00, 0x00, 0x00, 0x1a, 0x49, 0x44, 0x41, 0x54, 0x78,
             0x9c, 0x05, 0xc1, 0x81, 0x01, 0x00, 0x20, 0x08, 0xc0, 0x20, 0xec, 0x72, 0xbd, 0x7c, 0x81,
             0x10, 0x7a, 0xca, 0xd8, 0xbd, 0x0f, 0x3e, 0xf2, 0x06, 0x80, 0x1c, 0xf8, 0xe7, 0xce, 0x00,
             0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
         },
         {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,
          255, 255, 255, 255, 0, 0,   0, 0,   128, 128, 128, 255}},
    };
    for (const auto& c : cases) {
        const std::shared_ptr<DecodedImage> image = SdlImageDecodeQueue::DecodeRaster(c.png);
        ASSERT_NE(image, nullptr) << c.layout;
        EXPECT_EQ(image->width, 3) << c.layout;
        EXPECT_EQ(image->height, 2) << c.layout;
        // Comparing whole vectors checks the length too: 3 x 2 x 4 = 24 bytes, so any padding at
        // the end of a row would fail here.
        EXPECT_EQ(image->rgba, c.rgba) << c.layout;
    }
}

}  // namespace
}  // namespace corvx::testing
