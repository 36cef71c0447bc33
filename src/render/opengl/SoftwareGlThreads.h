// How many threads Mesa's llvmpipe (the OpenGL of a machine without a graphics card) draws with.
#pragma once

#include <optional>

namespace corvx::SoftwareGlThreads {

// The environment variable llvmpipe reads its thread count from when it starts.
inline constexpr const char* Variable = "LP_NUM_THREADS";

// The count to ask for on a machine with `usableProcessors` processors for this program, or nothing when
// `current` (the variable's value) is already chosen. llvmpipe starts one thread per usable processor;
// one more lets the processors keep drawing while one of its threads waits (measured at 1920x1080 on 2 and
// 4 processors: the menu 8-13% and a level 9% more frames a second).
std::optional<int> Wanted(const char* current, int usableProcessors);

// Asks llvmpipe for that count: called before an OpenGL window is made (llvmpipe reads the variable once,
// when it starts). A hardware driver does not read it. Returns the count set, or nothing when left as it was.
std::optional<int> Configure();

}  // namespace corvx::SoftwareGlThreads
