// Bakes a textured vertex into the batch form: transformed position, explicit colour, same
// texture coordinate.
#pragma once

#include "core/MatrixStack.h"
#include "core/ValueTypes.h"

namespace corvx {

class QuadBaking {
public:
    // Position (x, y, z, 1) × transform; the normal is dropped.
    static VertexPositionColorTexture Bake(const VertexPositionNormalTexture& vertex, const Matrix& transform,
                                           Color color) {
        return {transform.TransformPoint(vertex.position), color, vertex.textureCoordinate};
    }
};

}  // namespace corvx
