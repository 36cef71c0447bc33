// The processor count follows the affinity mask (taskset, a container's CPU set), not the machine.
#include <gtest/gtest.h>
#include <sched.h>

#include <vector>

#include "render/UsableProcessors.h"

namespace corvx {
namespace {

// Narrows the calling thread's own mask to one and then two processors, expecting the count to be
// read afresh each time.
TEST(UsableProcessors, FollowTheAffinityMask) {
    cpu_set_t original;
    CPU_ZERO(&original);
    ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
    EXPECT_EQ(UsableProcessorCount(), CPU_COUNT(&original));
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &original)) cpus.push_back(cpu);
    // Picks from the processors already allowed; with just one of them, the loop runs once.
    for (size_t wanted = 1; wanted <= std::min<size_t>(2, cpus.size()); ++wanted) {
        cpu_set_t some;
        CPU_ZERO(&some);
        for (size_t i = 0; i < wanted; ++i) CPU_SET(cpus[i], &some);
        ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
        EXPECT_EQ(UsableProcessorCount(), static_cast<int>(wanted));
    }
    // The mask belongs to the thread, so later tests on it would otherwise inherit the narrowed
    // one.
    ASSERT_EQ(sched_setaffinity(0, sizeof original, &original), 0);
}

}  // namespace
}  // namespace corvx
