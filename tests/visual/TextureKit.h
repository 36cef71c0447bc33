// Textures for the drawing tests: a texture of a pixel size around a counting handle, with quads.
#pragma once

#include <memory>
#include <vector>

#include "core/ValueTypes.h"
#include "graphics/Texture2D.h"
#include "support/RecordingRenderBackend.h"

namespace corvx::testing {

// A registered texture of width x height pixels whose quads are the given pixel rectangles.
inline std::shared_ptr<Texture2D> MakeTexture(int width, int height,
                                              const std::vector<Rectangle>& quads = {}) {
    auto texture = std::make_shared<Texture2D>();
    texture->InitWithHandle(std::make_shared<RecordingTextureHandle>(), width, height);
    if (!quads.empty()) {
        texture->SetQuadsCapacity(static_cast<int>(quads.size()));
        for (int i = 0; i < static_cast<int>(quads.size()); ++i)
            texture->SetQuadAt(i, quads[i].x, quads[i].y, quads[i].w, quads[i].h);
    }
    return texture;
}

// Where a textured quad strip (tl, tr, bl, br) landed and which part of the texture it shows.
struct DrawnQuad {
    Rectangle position;                              // top-left and size
    float left = 0, top = 0, right = 0, bottom = 0;  // texture coordinates of tl and br
};

inline DrawnQuad ReadQuad(const std::vector<VertexPositionNormalTexture>& v, std::size_t first = 0) {
    const auto& tl = v.at(first);
    const auto& br = v.at(first + 3);
    return {{tl.position.X, tl.position.Y, br.position.X - tl.position.X, br.position.Y - tl.position.Y},
            tl.textureCoordinate.X,
            tl.textureCoordinate.Y,
            br.textureCoordinate.X,
            br.textureCoordinate.Y};
}

}  // namespace corvx::testing
