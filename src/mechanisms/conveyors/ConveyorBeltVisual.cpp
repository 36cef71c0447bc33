// The tread's tiles and their scrolling.
#include "mechanisms/conveyors/ConveyorBeltVisual.h"

#include <algorithm>
#include <cmath>

#include "graphics/Texture2D.h"
#include "visual/Image.h"

namespace corvx {

// Draws a belt's tread by drawing one tile image several times per frame, so the tile's y and
// scaleY are only scratch values. InitTread sets the tile's length, and a length of 0 turns Move
// and Draw into no-ops. Move changes only the scroll offset, which Draw reads to place the tiles.
// The optional arrow hangs on the tile and so shows on each repeat.
void ConveyorBeltVisual::InitTread(const std::shared_ptr<Texture2D>& texture, float treadWidth,
                                   float treadHeight, int direction) {
    width = static_cast<int>(std::ceil(treadWidth));
    height = static_cast<int>(std::ceil(treadHeight));
    anchor = parentAnchor = Anchor::TopLeft;
    scrollOffset = 0;
    tile.reset();
    arrow.reset();
    tileLength = 0;
    if (!texture || !texture->HasQuad(TileQuad)) return;
    tile = std::make_shared<Image>();
    tile->InitWithTexture(texture);
    tile->SetDrawQuad(TileQuad);
    tile->parent = this;
    tile->anchor = tile->parentAnchor = Anchor::TopCenter;
    tile->scaleX = tile->width > 0 ? static_cast<float>(width) / static_cast<float>(tile->width) : 1.0f;
    tileLength = static_cast<float>(tile->height);
    if (direction == 0 || !texture->HasQuad(ArrowQuad)) return;
    arrow = std::make_shared<Image>();
    arrow->InitWithTexture(texture);
    arrow->SetDrawQuad(ArrowQuad);
    arrow->anchor = arrow->parentAnchor = Anchor::Center;
    if (direction < 0) arrow->rotation = 180;
    tile->AddChild(arrow);
}

void ConveyorBeltVisual::Move(float delta) {
    if (tileLength <= 0 || !std::isfinite(delta)) return;
    // Whole tiles at once: the same place the one-tile-at-a-time loop reaches, without looping over a
    // huge drag (in double, so a far scroll still lands inside).
    double offset = static_cast<double>(scrollOffset) + delta;
    // With height 100 and tile 30, an offset of 135 drops two tiles to 75, and -10 gains one to
    // 20.
    const double h = height;
    const double tile = tileLength;
    if (offset > h) offset -= std::ceil((offset - h) / tile) * tile;
    if (offset < 0) offset += std::ceil(-offset / tile) * tile;
    // Matters when the tread is shorter than a tile: height 20, tile 30 and offset -5 give 25,
    // held to 20.
    scrollOffset = static_cast<float>(std::clamp(offset, 0.0, std::max(h, 0.0)));
}

void ConveyorBeltVisual::DrawTileAt(float top, float squeeze) {
    tile->y = top;
    tile->scaleY = squeeze;
    tile->Draw();
    tile->scaleY = 1;
}

void ConveyorBeltVisual::Draw() {
    PreDraw();
    const auto h = static_cast<float>(height);
    if (tile && tileLength > 0 && h > 0) {
        float offset = std::fmod(scrollOffset, tileLength);
        if (offset < 0) offset += tileLength;
        // The tile cut by the scroll, squeezed into the gap at the top.
        if (offset > 0) DrawTileAt(-(tileLength - offset) / 2, std::min(offset, h) / tileLength);
        float top = offset;
        while (top + tileLength <= h) {
            DrawTileAt(top, 1);
            top += tileLength;
        }
        // For height 100, tile 30 and offset 20, whole tiles start at 20 and 50, and the last 20
        // units get a tile squeezed to two thirds.
        const float rest = h - top;
        if (rest > 0) DrawTileAt(h - rest / 2 - tileLength / 2, rest / tileLength);
    }
    PostDraw();
}

void ConveyorBeltVisual::Dispose(bool disposing) {
    if (disposing && tile) {
        // The tile is not among the children, so it is let go here, its back pointer cleared first
        // in case another owner keeps it.
        tile->parent = nullptr;
        tile.reset();
        arrow.reset();
    }
    BaseElement::Dispose(disposing);
}

}  // namespace corvx
