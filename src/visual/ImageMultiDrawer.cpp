// The quad batch: storing quads, growing the capacity and drawing in lists of 16-bit indices.
#include "visual/ImageMultiDrawer.h"

#include <algorithm>
#include <span>

#include "graphics/Renderer.h"
#include "platform/IRenderBackend.h"
#include "visual/Image.h"
#include "visual/QuadIndices.h"

namespace corvx {

// Starts the batch afresh: all stored quads are replaced by default ones, drawing is set to all
// quads, and a negative capacity counts as 0. Both quad arrays are sized from totalQuads, and the
// other methods rely on those three staying equal.
std::shared_ptr<ImageMultiDrawer> ImageMultiDrawer::InitWithImageandCapacity(std::shared_ptr<Image> source,
                                                                             int capacity) {
    image = std::move(source);
    numberOfQuadsToDraw = -1;
    totalQuads = std::max(capacity, 0);
    texCoordinates.assign(totalQuads, Quad2D{});
    vertices.assign(totalQuads, Quad3D{});
    InitIndices();
    return SharedAs<ImageMultiDrawer>();
}

// Builds the index pattern for one list at most. A capacity of 10000 still gives 8192 x 6 = 49152
// indices, the largest being 4 x 8191 + 3 = 32767.
void ImageMultiDrawer::InitIndices() {
    const int quads = std::min(totalQuads, MaxQuadsPerDraw);
    indices.resize(6 * static_cast<std::size_t>(quads));
    for (int i = 0; i < quads; ++i)
        QuadIndices::Write(&indices[6 * static_cast<std::size_t>(i)], static_cast<std::size_t>(i));
}

void ImageMultiDrawer::ResizeCapacity(int n) {
    n = std::max(n, 0);
    if (n == totalQuads) return;
    totalQuads = n;
    texCoordinates.resize(n);
    vertices.resize(n);
    InitIndices();
}

void ImageMultiDrawer::SetTextureQuadatVertexQuadatIndex(const Quad2D& textureQuad, const Quad3D& vertexQuad,
                                                         int index) {
    if (index < 0) return;
    // Writing index 5 into a capacity of 3 grows it to 6. Slots 3 and 4 then hold default quads,
    // which DrawAllQuads counts like the others.
    if (index >= totalQuads) ResizeCapacity(index + 1);
    texCoordinates[index] = textureQuad;
    vertices[index] = vertexQuad;
}

void ImageMultiDrawer::MapTextureQuadAtXYatIndex(int quad, float qx, float qy, int index) {
    // Without an image or its texture nothing is stored and the capacity stays as it is.
    if (!image || !image->texture) return;
    const Texture2D& texture = *image->texture;
    const Rectangle rect = texture.QuadRectAt(quad);
    const Vector offset = texture.QuadOffsetAt(quad);
    SetTextureQuadatVertexQuadatIndex(texture.QuadCoordsAt(quad),
                                      Quad3D::MakeQuad3D(qx + offset.X, qy + offset.Y, 0, rect.w, rect.h),
                                      index);
}

std::vector<VertexPositionNormalTexture>& ImageMultiDrawer::GetVertexBuffer(int n) {
    if (static_cast<int>(vertexBuffer.size()) < n) vertexBuffer.resize(n);
    return vertexBuffer;
}

void ImageMultiDrawer::DrawNumberOfQuads(int n) {
    n = std::clamp(n, 0, totalQuads);
    if (n == 0 || !image) return;
    Renderer::Enable(Renderer::TEXTURE_2D);
    Renderer::BindTexture(image->texture);
    std::vector<VertexPositionNormalTexture>& buffer = GetVertexBuffer(4 * n);
    Renderer::FillTexturedVertices(vertices, texCoordinates, buffer, n);
    // Each list starts at its own first vertex, so the same indices serve every list.
    for (int first = 0; first < n; first += MaxQuadsPerDraw) {
        // With n = 10000 the first list takes 8192 quads; the second starts at vertex 32768 and
        // takes the remaining 1808 quads, using 10848 indices.
        const int quads = std::min(MaxQuadsPerDraw, n - first);
        Renderer::DrawTriangleList(
            std::span<const VertexPositionNormalTexture>(buffer).subspan(4 * first, 4 * quads), indices,
            6 * quads);
    }
}

void ImageMultiDrawer::DrawAllQuads() {
    DrawNumberOfQuads(totalQuads);
}

void ImageMultiDrawer::Draw() {
    PreDraw();
    // Saved and restored rather than translated back, which would leave rounding in the matrix.
    Renderer::PushMatrix();
    if (IRenderBackend* backend = Renderer::Backend()) backend->Matrices.Translate(drawX, drawY, 0);
    // A count below -1 draws nothing, just like 0.
    if (numberOfQuadsToDraw == -1)
        DrawAllQuads();
    else if (numberOfQuadsToDraw > 0)
        DrawNumberOfQuads(numberOfQuadsToDraw);
    // Popped before PostDraw, so the translation covers the batch alone.
    Renderer::PopMatrix();
    PostDraw();
}

void ImageMultiDrawer::Dispose(bool disposing) {
    if (disposing) {
        texCoordinates = {};
        vertices = {};
        indices = {};
        vertexBuffer = {};
        // Cleared together with the arrays: a later DrawNumberOfQuads clamps its count to 0 and
        // returns before reading them.
        totalQuads = 0;
        image.reset();
    }
    BaseElement::Dispose(disposing);
}

}  // namespace corvx
