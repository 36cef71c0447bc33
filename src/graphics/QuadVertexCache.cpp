// The static vertex array of single textured quads.
#include "graphics/QuadVertexCache.h"

namespace corvx {

// Builds the corners of a quad from its origin and size, pairing each with its texture edges: x 10
// and w 20 span 10 to 30. The storage is shared, so a caller has to draw or copy one quad before
// asking for the next.
std::span<const VertexPositionNormalTexture> QuadVertexCache::GetTexturedQuad(float x, float y, float w,
                                                                              float h, float left, float top,
                                                                              float right, float bottom) {
    constexpr Vector3 normal{0, 0, 1};
    vertices[0] = {{x, y, 0}, normal, {left, top}};
    vertices[1] = {{x + w, y, 0}, normal, {right, top}};
    vertices[2] = {{x, y + h, 0}, normal, {left, bottom}};
    vertices[3] = {{x + w, y + h, 0}, normal, {right, bottom}};
    return vertices;
}

}  // namespace corvx
