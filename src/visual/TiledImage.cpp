// Drawing of the tiled images.
#include "visual/TiledImage.h"

#include <algorithm>

#include "graphics/DrawHelper.h"

namespace corvx {

// Draws images that fill their width by repeating a quad, between the base image's PreDraw and
// PostDraw. The single-quad kind hands its whole rectangle to the tiling helper. The three-piece
// kind must be given its quads first, which also fixes its height and centring offsets; drawing
// then places the pieces from those offsets and the current width.
void TiledImage::Draw() {
    Image::PreDraw();
    DrawHelper::DrawImageTiledInternal(texture, tileQuad, true, drawX, drawY, static_cast<float>(width),
                                       static_cast<float>(height));
    PostDraw();
}

std::shared_ptr<Image> HorizontallyTiledImage::InitWithTexture(std::shared_ptr<Texture2D> newTexture) {
    auto self = Image::InitWithTexture(std::move(newTexture));
    tiles = {-1, -1, -1};
    return self;
}

void HorizontallyTiledImage::SetTileHorizontallyLeftCenterRight(int left, int center, int right) {
    tiles = {left, center, right};
    // Call this after InitWithTexture, which resets the quads to -1; without a texture the height
    // and offsets keep their old values.
    if (!texture) return;
    std::array<float, 3> heights{};
    float tallest = 0;
    for (int i = 0; i < 3; ++i) {
        heights[i] = texture->QuadRectAt(tiles[i]).h;
        if (i == 0 || heights[i] > tallest) tallest = heights[i];
    }
    height = TruncateSize(tallest);
    // In a height of 40, a piece 30 high starts 5 down.
    for (int i = 0; i < 3; ++i) tileOffsetsY[i] = (static_cast<float>(height) - heights[i]) / 2;
}

void HorizontallyTiledImage::Draw() {
    Image::PreDraw();
    if (texture) {
        const Rectangle leftRect = texture->QuadRectAt(tiles[0]);
        const Rectangle centerRect = texture->QuadRectAt(tiles[1]);
        const Rectangle rightRect = texture->QuadRectAt(tiles[2]);
        const float wl = leftRect.w;
        const float wr = rightRect.w;
        const float middle = static_cast<float>(width) - (wl + wr);
        if (middle >= 0) {
            texture->DrawQuadAtPoint(tiles[0], drawX, drawY + tileOffsetsY[0]);
            DrawHelper::DrawImageTiledInternal(texture, tiles[1], true, drawX + wl, drawY + tileOffsetsY[1],
                                               middle, centerRect.h);
            texture->DrawQuadAtPoint(tiles[2], drawX + wl + middle, drawY + tileOffsetsY[2]);
        } else {
            // The right end takes what the left leaves, so an odd width has no gap: at width 31
            // with two 20-wide ends, the left shows 15 and the right 16.
            const float lw = std::min(wl, static_cast<float>(width / 2));
            const float rw = std::min(wr, static_cast<float>(width) - lw);
            texture->DrawRectAtPoint({leftRect.x, leftRect.y, lw, leftRect.h}, drawX,
                                     drawY + tileOffsetsY[0]);
            texture->DrawRectAtPoint({rightRect.x + wr - rw, rightRect.y, rw, rightRect.h}, drawX + lw,
                                     drawY + tileOffsetsY[2]);
        }
    }
    PostDraw();
}

}  // namespace corvx
