// How the process's allocator treats large blocks: decoded pictures, texture storage and vertex
// buffers are handed back to the system when freed instead of staying in the allocator's pools.
#pragma once

#include <cstddef>

namespace corvx {

class ProcessMemory {
public:
    // Blocks of this size or more get pages of their own, returned to the system when freed.
    static constexpr size_t LargeBlockBytes = size_t{1} << 20;
    // Free space at the top of the heap is handed back to the system only above this size.
    static constexpr size_t HeapTrimBytes = size_t{64} << 20;

    // Fixes the allocator's threshold for blocks with pages of their own at LargeBlockBytes. Left to
    // itself the allocator raises that threshold after each large block freed (up to 32 MiB), and then
    // keeps the freed pictures of a level's loading as resident memory of the process for good.
    // Fixing it also fixes the threshold for trimming the heap, at 128 KiB unless set too: the drawing
    // driver's blocks of every frame (Mesa's rasteriser frees and takes megabytes of small blocks per
    // frame) would shrink and regrow the heap thousands of times a second, each time a system call and
    // pages zeroed again. So the heap keeps up to HeapTrimBytes free at its top; what blocks of that
    // size hold comes from pages of their own anyway. Call once at start-up, before the threads that
    // decode pictures start. False when the allocator takes no such setting (a sanitizer's own
    // allocator).
    static bool ReturnLargeBlocksToSystem();
};

}  // namespace corvx
