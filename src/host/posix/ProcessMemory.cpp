// The allocator settings of the process (glibc's mallopt).
#include "host/posix/ProcessMemory.h"

#include <malloc.h>

namespace corvx {

bool ProcessMemory::ReturnLargeBlocksToSystem() {
    return mallopt(M_MMAP_THRESHOLD, static_cast<int>(LargeBlockBytes)) == 1 &&
           mallopt(M_TRIM_THRESHOLD, static_cast<int>(HeapTrimBytes)) == 1;
}

}  // namespace corvx
