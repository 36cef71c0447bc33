// xorshift64* steps.
#include "core/SeededRandom.h"

namespace corvx {

// Shifts and xors step the stored state, multiplication scrambles only the output, and NextDouble
// scales its top 53 bits.
uint64_t SeededRandom::NextULong() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 0x2545F4914F6CDD1Dull;
}

double SeededRandom::NextDouble() {
    return static_cast<double>(NextULong() >> 11) * 0x1.0p-53;
}

}  // namespace corvx
