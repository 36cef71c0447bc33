// A window surface's memory mapped in ahead of its first frame: every page of the range is resident
// afterwards, and what was drawn before or during the mapping is still there.
#include "render/software/SurfaceWarmUp.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace corvx {
namespace {

// Fresh pages of their own, as a new surface has them: none is resident before its first touch.
class FreshPages {
public:
    explicit FreshPages(size_t pages) : bytes_(pages * static_cast<size_t>(sysconf(_SC_PAGESIZE))) {
        memory_ = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    }
    ~FreshPages() {
        if (memory_ != MAP_FAILED) munmap(memory_, bytes_);
    }
    bool Ok() const { return memory_ != MAP_FAILED; }
    uint8_t* Bytes() const { return static_cast<uint8_t*>(memory_); }
    size_t Size() const { return bytes_; }
    size_t ResidentPages() const {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        std::vector<unsigned char> resident(bytes_ / page);
        if (mincore(memory_, bytes_, resident.data()) != 0) return 0;
        size_t count = 0;
        for (const unsigned char flag : resident) count += flag & 1;
        return count;
    }

private:
    size_t bytes_;
    void* memory_;
};

TEST(SurfaceWarmUp, MapsEveryPageOfARangeThatStartsInsideAPageIn) {
    FreshPages pages(64);
    ASSERT_TRUE(pages.Ok());
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // A surface's pixels need not start on a page: the first page is mapped in all the same.
    SurfaceWarmUp::MapIn(pages.Bytes() + 100, pages.Size() - 100);
    EXPECT_EQ(pages.ResidentPages(), pages.Size() / page);
}

TEST(SurfaceWarmUp, WhatIsDrawnBeforeAndWhileTheMemoryIsMappedInStays) {
    FreshPages pages(2048);
    ASSERT_TRUE(pages.Ok());
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t count = pages.Size() / page;
    // The first pages already hold a picture.
    for (size_t i = 0; i < 16; ++i) std::memset(pages.Bytes() + i * page, 0x5A, page);
    SurfaceWarmUp warmUp;
    warmUp.Start(pages.Bytes(), pages.Size());
    // Drawing goes on beside the mapping: a mark in every page, from the last one back.
    for (size_t i = count; i-- > 16;) pages.Bytes()[i * page + 7] = static_cast<uint8_t>(i | 1);
    warmUp.Finish();
    EXPECT_FALSE(warmUp.Running());
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(pages.Bytes()[i * page], 0x5A) << "page " << i;
        EXPECT_EQ(pages.Bytes()[i * page + page - 1], 0x5A) << "page " << i;
    }
    size_t kept = 0;
    for (size_t i = 16; i < count; ++i) kept += pages.Bytes()[i * page + 7] == static_cast<uint8_t>(i | 1);
    EXPECT_EQ(kept, count - 16);
    EXPECT_EQ(pages.ResidentPages(), count);
}

}  // namespace
}  // namespace corvx
