// Mapping a window surface's memory in on a thread before the first frame writes it.
#include "render/software/SurfaceWarmUp.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <system_error>

namespace corvx {

void SurfaceWarmUp::MapIn(void* pixels, size_t bytes) {
    if (!pixels || bytes == 0) return;
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096);
    const uintptr_t first = reinterpret_cast<uintptr_t>(pixels) & ~(page - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(pixels) + bytes;
#ifdef MADV_POPULATE_WRITE
    // Writable pages for the whole range at once (Linux 5.14 and later); older kernels refuse it, and the
    // reads below then map the pages in one at a time.
    madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#endif
    // Reads only: another thread may draw into the surface meanwhile, and a read never undoes its writes.
    for (uintptr_t at = reinterpret_cast<uintptr_t>(pixels); at < end; at = (at & ~(page - 1)) + page)
        (void)__atomic_load_n(reinterpret_cast<const uint8_t*>(at), __ATOMIC_RELAXED);
}

void SurfaceWarmUp::Start(void* pixels, size_t bytes) {
    Finish();
    if (!pixels || bytes == 0) return;
    // Without a thread to spare the first frame maps the pages in as it draws, as it always could.
    try {
        worker_ = std::thread([pixels, bytes] { MapIn(pixels, bytes); });
    } catch (const std::system_error&) {
    }
}

void SurfaceWarmUp::Finish() {
    if (worker_.joinable()) worker_.join();
}

}  // namespace corvx
