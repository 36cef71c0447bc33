// The process-wide random generator behind MathHelper's random helpers, kept apart so that only the
// files that draw from it directly pull in <random>.
#pragma once

#include <cstdint>
#include <random>

namespace corvx {

class SharedRandom {
public:
    // Seeded from the system's entropy on first use.
    static std::mt19937& Generator();
    // Makes the following draws repeatable (tests).
    static void Seed(uint32_t seed) { Generator().seed(seed); }
};

}  // namespace corvx
