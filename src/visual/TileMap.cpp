// Tile map set-up, the per-frame refill of its batches from the camera position, and drawing.
#include "visual/TileMap.h"

#include <algorithm>
#include <cmath>

#include "core/MathHelper.h"
#include "graphics/Texture2D.h"
#include "visual/Image.h"
#include "visual/ImageMultiDrawer.h"

namespace corvx {

// Turns a grid of tile ids into textured quads clipped to the camera's window. Initialising
// empties the grid and the batches; the repeat setters and the added tiles then fix the walk
// bounds, and filling writes ids into cells. Each frame the camera update looks up the batch of
// each visible cell and appends a quad to it, and drawing submits the batches. The bounds also
// size a new batch, so repeats belong before the first tile. The whole grid uses one tile size,
// that of the last tile added.
std::shared_ptr<TileMap> TileMap::InitWithRowsColumns(int rowCount, int columnCount) {
    rows = std::max(rowCount, 0);
    columns = std::max(columnCount, 0);
    matrix.assign(columns, std::vector<int>(rows, EmptyCell));
    drawers.clear();
    tiles.clear();
    cameraViewWidth = 2560;
    cameraViewHeight = 1440;
    tileMapWidth = tileMapHeight = 0;
    maxRowsOnScreen = maxColsOnScreen = 0;
    repeatVertically = repeatHorizontally = 0;
    parallaxRatio = 1;
    tileWidth = tileHeight = 0;
    return SharedAs<TileMap>();
}

// A 2560 window with 256-wide tiles gives 2560 / 257 + 2 = 11 columns: ten whole tiles, or eleven
// when both window edges cut one. An axis that does not repeat is capped at the grid's own count.
void TileMap::UpdateVars() {
    // A tile size of -1 (a negative rectangle from an atlas) must not become a division by zero.
    maxColsOnScreen = cameraViewWidth / std::max(tileWidth + 1, 1) + 2;
    maxRowsOnScreen = cameraViewHeight / std::max(tileHeight + 1, 1) + 2;
    if (repeatHorizontally == 0) maxColsOnScreen = std::min(maxColsOnScreen, columns);
    if (repeatVertically == 0) maxRowsOnScreen = std::min(maxRowsOnScreen, rows);
    tileMapWidth = columns * tileWidth;
    tileMapHeight = rows * tileHeight;
    width = tileMapWidth;
    height = tileMapHeight;
}

void TileMap::SetRepeatHorizontally(int repeat) {
    repeatHorizontally = repeat;
    UpdateVars();
}

void TileMap::SetRepeatVertically(int repeat) {
    repeatVertically = repeat;
    UpdateVars();
}

void TileMap::AddTileQuadwithID(const std::shared_ptr<Texture2D>& texture, int quad, int tileId) {
    if (!texture) return;
    if (texture->quadsCount == 0 || quad == -1) {
        tileWidth = texture->realWidth;
        tileHeight = texture->realHeight;
    } else {
        const Rectangle rect = texture->QuadRectAt(quad);
        tileWidth = TruncateSize(rect.w);
        tileHeight = TruncateSize(rect.h);
    }
    // Must come before DrawerFor, which sizes a new batch from these bounds.
    UpdateVars();
    tiles[tileId] = TileEntry(DrawerFor(texture), quad);
}

// Textures are matched by identity, so tiles cut from one texture share a batch. The tile entries
// keep the returned index, so the order of `drawers` must not change while they exist.
int TileMap::DrawerFor(const std::shared_ptr<Texture2D>& texture) {
    for (int i = static_cast<int>(drawers.size()) - 1; i >= 0; --i)
        if (drawers[i] && drawers[i]->image && drawers[i]->image->texture == texture) return i;
    auto image = std::make_shared<Image>();
    image->InitWithTexture(texture);
    auto drawer = std::make_shared<ImageMultiDrawer>();
    drawer->InitWithImageandCapacity(image, maxRowsOnScreen * maxColsOnScreen);
    drawers.push_back(drawer);
    return static_cast<int>(drawers.size()) - 1;
}

void TileMap::FillStartAtRowColumnRowsColumnswithTile(int row, int column, int rowCount, int columnCount,
                                                      int tileId) {
    // The end is counted from the unclamped start, so what lies before the grid is cut off, not
    // shifted: column -2 with a count of 5 fills columns 0 to 2.
    for (int c = std::max(column, 0); c < column + columnCount && c < columns; ++c)
        for (int r = std::max(row, 0); r < row + rowCount && r < rows; ++r) matrix[c][r] = tileId;
}

void TileMap::UpdateWithCameraPos(float camX, float camY) {
    if (tileWidth <= 0 || tileHeight <= 0 || rows <= 0 || columns <= 0) {
        // Nothing to place, and every walk below would divide by an empty size.
        for (auto& drawer : drawers)
            if (drawer) drawer->numberOfQuadsToDraw = 0;
        return;
    }
    // Rounded half to even, as the default floating-point rounding mode does.
    const float px = std::nearbyint(camX / parallaxRatio);
    const float py = std::nearbyint(camY / parallaxRatio);
    // A parallax ratio of 0 ends here, before the integer casts below; the batches stay as they
    // were.
    if (!std::isfinite(px) || !std::isfinite(py)) return;

    const float mapW = static_cast<float>(tileMapWidth);
    const float mapH = static_cast<float>(tileMapHeight);
    const float viewW = static_cast<float>(cameraViewWidth);
    const float viewH = static_cast<float>(cameraViewHeight);
    // The repetition of the map that starts at or just above (left of) the camera.
    float originX = x;
    float originY = y;
    // fmod keeps the sign of d, hence the two branches. With y 0 and mapH 100, py 250 gives d
    // -250, r -50 and origin 200; py -30 gives d 30, r 30 and origin -100.
    if (repeatVertically != 0) {
        const float d = originY - py;
        const float r = std::fmod(std::trunc(d), mapH);
        originY = d < 0 ? r + py : r - mapH + py;
    }
    if (repeatHorizontally != 0) {
        const float d = originX - px;
        const float r = std::fmod(std::trunc(d), mapW);
        originX = d < 0 ? r + px : r - mapW + px;
    }

    const bool touches =
        px <= originX + mapW && px + viewW >= originX && py <= originY + mapH && py + viewH >= originY;
    if (!touches) return;

    const Rectangle visible =
        MathHelper::RectInRectIntersection(originX, originY, mapW, mapH, px, py, viewW, viewH);
    const int startCol = static_cast<int>(std::trunc(visible.x)) / tileWidth;
    const int startRow = static_cast<int>(std::trunc(visible.y)) / tileHeight;

    // The walk appends at each batch's count, so the counts must restart at zero.
    for (auto& drawer : drawers)
        if (drawer) drawer->numberOfQuadsToDraw = 0;

    int lastCol = startCol + maxColsOnScreen - 1;
    int lastRow = startRow + maxRowsOnScreen - 1;
    // On a repeating axis the walk may run past the grid, where the modulo lookup wraps it: with 4
    // columns, column 5 reads column 1.
    if (repeatHorizontally == 0) lastCol = std::min(lastCol, columns - 1);
    if (repeatVertically == 0) lastRow = std::min(lastRow, rows - 1);

    for (int col = startCol; col <= lastCol; ++col) {
        const float tileX = originX + static_cast<float>(col * tileWidth);
        if (tileX >= px + viewW) break;
        for (int row = startRow; row <= lastRow; ++row) {
            const float tileY = originY + static_cast<float>(row * tileHeight);
            if (tileY >= py + viewH) break;
            const int tileId = matrix[col % columns][row % rows];
            if (tileId == EmptyCell) continue;
            const auto entry = tiles.find(tileId);
            // An id written into a cell but never added as a tile draws nothing.
            if (entry == tiles.end()) continue;
            const int drawerIndex = entry->second.drawerIndex;
            if (drawerIndex < 0 || drawerIndex >= static_cast<int>(drawers.size())) continue;
            ImageMultiDrawer& drawer = *drawers[drawerIndex];
            const Texture2D& texture = *drawer.image->texture;

            // The tile's visible part, in camera coordinates.
            const Rectangle part = MathHelper::RectInRectIntersection(px, py, viewW, viewH, tileX, tileY,
                                                                      static_cast<float>(tileWidth),
                                                                      static_cast<float>(tileHeight));
            // Skips the texture pixels that lie before the window: with px 130 and a 64-wide tile
            // at 100, part.x is 0, part.w is 34 and u is 30. For a tile that starts inside the
            // window the terms cancel to 0.
            float u = (px - tileX) + part.x;
            float v = (py - tileY) + part.y;
            if (entry->second.quad != -1) {
                const Rectangle quadRect = texture.QuadRectAt(entry->second.quad);
                u += quadRect.x;
                v += quadRect.y;
            }
            const Quad2D coords(u * texture.invWidth, v * texture.invHeight, part.w * texture.invWidth,
                                part.h * texture.invHeight);
            // The offset within the window is added to the undivided camera position. With camX
            // 100 and a ratio of 2, px is 50, so a tile at 60 is placed at 110.
            const Quad3D position = Quad3D::MakeQuad3D(camX + part.x, camY + part.y, 0, part.w, part.h);
            const int index = drawer.numberOfQuadsToDraw;
            drawer.SetTextureQuadatVertexQuadatIndex(coords, position, index);
            drawer.numberOfQuadsToDraw = index + 1;
        }
    }
}

// Overlaps follow the order in which the textures were first added, not the cell order.
void TileMap::Draw() {
    for (auto& drawer : drawers)
        if (drawer) drawer->Draw();
}

void TileMap::Dispose(bool disposing) {
    if (disposing) {
        matrix = {};
        for (auto& drawer : drawers)
            if (drawer) drawer->Dispose();
        drawers = {};
        tiles.clear();
    }
    BaseElement::Dispose(disposing);
}

}  // namespace corvx
