// A small deterministic generator (xorshift64*) for results that must repeat from a stored seed.
#pragma once

#include <cstdint>

namespace corvx {

class SeededRandom {
public:
    // A seed of 0 is replaced, since the state must never be 0.
    explicit SeededRandom(uint64_t seed) : state(seed == 0 ? kZeroSeedReplacement : seed) {}

    uint64_t NextULong();
    // In [0, 1), 53 random bits.
    double NextDouble();

    static constexpr uint64_t kZeroSeedReplacement = 0x9E3779B97F4A7C15ull;

private:
    uint64_t state;
};

}  // namespace corvx
