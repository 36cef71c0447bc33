// The four vertices of a textured quad, written into one static array so that drawing a single quad
// allocates nothing.
#pragma once

#include <array>
#include <span>

#include "core/ValueTypes.h"

namespace corvx {

class QuadVertexCache {
public:
    // Writes the quad (x, y, w, h) with the texture coordinates (left, top)-(right, bottom) in strip
    // order tl, tr, bl, br, at depth 0 with the normal (0, 0, 1). Returns the same static array every
    // time: valid until the next call.
    static std::span<const VertexPositionNormalTexture> GetTexturedQuad(float x, float y, float w, float h,
                                                                        float left, float top, float right,
                                                                        float bottom);

private:
    static inline std::array<VertexPositionNormalTexture, 4> vertices{};
};

}  // namespace corvx
