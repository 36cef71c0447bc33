// The allocator setting of the game's process: large blocks leave the process when they are freed.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <cstdlib>

#include "host/posix/ProcessMemory.h"

namespace corvx::testing {
namespace {

// Allocated, touched and read back, so that the compiler keeps the block.
uint8_t* Touched(size_t bytes) {
    auto* block = static_cast<uint8_t*>(std::malloc(bytes));
    for (size_t i = 0; i < bytes; i += 4096) block[i] = static_cast<uint8_t>(i >> 12);
    volatile uint8_t sink = block[bytes / 2];
    (void)sink;
    return block;
}

TEST(ProcessMemoryTest, AFreedPictureSizedBlockLeavesTheProcessEvenAfterALargerOne) {
    if (!ProcessMemory::ReturnLargeBlocksToSystem()) GTEST_SKIP() << "the allocator takes no settings here";
    // A large block freed first: left to itself, the allocator would serve every smaller block from its
    // pools from then on and keep those pages after they are freed.
    std::free(Touched(size_t{24} << 20));
    const size_t mappedBefore = mallinfo2().hblkhd;
    const size_t picture = size_t{4} << 20;
    uint8_t* block = Touched(picture);
    EXPECT_GE(mallinfo2().hblkhd, mappedBefore + picture);
    std::free(block);
    EXPECT_LT(mallinfo2().hblkhd, mappedBefore + picture);
}

}  // namespace
}  // namespace corvx::testing
