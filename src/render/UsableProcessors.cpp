// The processors of the calling thread's affinity mask.
#include "render/UsableProcessors.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace corvx {

int UsableProcessorCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

}  // namespace corvx
