// The six 16-bit indices that draw quad `quad` (its four vertices stored from 4 x quad on) as two
// triangles; the quad batches and the lightning bolts share this pattern.
#pragma once

#include <cstddef>
#include <cstdint>

namespace corvx::QuadIndices {

inline void Write(uint16_t* out, std::size_t quad) {
    const auto first = static_cast<uint16_t>(4 * quad);
    out[0] = first;
    out[1] = static_cast<uint16_t>(first + 1);
    out[2] = static_cast<uint16_t>(first + 2);
    out[3] = static_cast<uint16_t>(first + 3);
    out[4] = static_cast<uint16_t>(first + 2);
    out[5] = static_cast<uint16_t>(first + 1);
}

}  // namespace corvx::QuadIndices
