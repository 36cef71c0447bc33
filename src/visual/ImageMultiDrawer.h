// Many quads of one texture drawn as indexed triangle lists: the batch behind tile maps. Indices are
// 16-bit, so a draw of more than MaxQuadsPerDraw quads is split into several lists.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ValueTypes.h"
#include "visual/BaseElement.h"

namespace corvx {

class Image;

class ImageMultiDrawer : public BaseElement {
public:
    using FrameworkTypes::Dispose;

    // Quads one indexed list addresses: 4 vertices each keep every index below 32768.
    static constexpr int MaxQuadsPerDraw = 8192;

    // Capacity in quads.
    int totalQuads = 0;
    // The image whose texture is drawn.
    std::shared_ptr<Image> image;
    // Per quad: texture coordinates and vertex positions.
    std::vector<Quad2D> texCoordinates;
    std::vector<Quad3D> vertices;
    // Six per quad, for at most MaxQuadsPerDraw quads; every list reuses them.
    std::vector<uint16_t> indices;
    // Reused between draws and grown on demand.
    std::vector<VertexPositionNormalTexture> vertexBuffer;
    // -1 draws all quads, 0 none, n the first n.
    int numberOfQuadsToDraw = -1;

    std::shared_ptr<ImageMultiDrawer> InitWithImageandCapacity(std::shared_ptr<Image> source, int capacity);
    // Stores the quad at the index, growing the capacity to index + 1 when needed.
    void SetTextureQuadatVertexQuadatIndex(const Quad2D& textureQuad, const Quad3D& vertexQuad, int index);
    // Stores texture quad `quad` of the image's texture with its rectangle at (x, y) plus its trim offset.
    void MapTextureQuadAtXYatIndex(int quad, float x, float y, int index);
    void DrawNumberOfQuads(int n);
    void DrawAllQuads();
    // Keeps the quads that fit; the indices are rebuilt for the new capacity.
    void ResizeCapacity(int n);
    // The vertex buffer, grown to at least n vertices.
    std::vector<VertexPositionNormalTexture>& GetVertexBuffer(int n);

    void Draw() override;

protected:
    void Dispose(bool disposing) override;

private:
    void InitIndices();
};

}  // namespace corvx
