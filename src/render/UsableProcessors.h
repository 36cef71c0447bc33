// How many processors this process may run on: its affinity mask (taskset, a container's CPU set), not
// every processor of the machine.
#pragma once

namespace corvx {

// At least 1.
int UsableProcessorCount();

}  // namespace corvx
