// How the process's allocator treats large blocks: decoded pictures, texture storage and vertex
// buffers are handed back to the system when freed instead of staying in the allocator's pools.
#pragma once

#include <cstddef>

namespace corvx {

class ProcessMemory {
public:
    // Blocks of this size or more get pages of their own, returned to the system when freed.
    static constexpr size_t LargeBlockBytes = size_t{1} << 20;

    // Fixes the allocator's threshold for blocks with pages of their own at LargeBlockBytes. Left to
    // itself the allocator raises that threshold after each large block freed (up to 32 MiB), and then
    // keeps the freed pictures of a level's loading as resident memory of the process for good. Call
    // once at start-up, before the threads that decode pictures start. False when the allocator takes
    // no such setting (a sanitizer's own allocator).
    static bool ReturnLargeBlocksToSystem();
};

}  // namespace corvx
