// The tiled, optionally endlessly repeating background layer of the gameplay scene: a grid of tile ids
// drawn through one quad batch per tile texture, refilled every frame with only the visible, clipped
// parts of the tiles.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "core/FrameworkTypes.h"
#include "visual/BaseElement.h"

namespace corvx {

class ImageMultiDrawer;
class Texture2D;

// Which batch and which quad draw a tile id.
class TileEntry : public FrameworkTypes {
public:
    TileEntry() = default;
    TileEntry(int drawerIndex, int quad) : drawerIndex(drawerIndex), quad(quad) {}

    int drawerIndex = 0;
    int quad = -1;  // -1: the whole texture
};

class TileMap : public BaseElement {
public:
    using FrameworkTypes::Dispose;

    static constexpr int EmptyCell = -1;

    int rows = 0;
    int columns = 0;
    // Tile id per cell, indexed [column][row]; EmptyCell draws nothing.
    std::vector<std::vector<int>> matrix;
    // One batch per tile texture.
    std::vector<std::shared_ptr<ImageMultiDrawer>> drawers;
    std::map<int, TileEntry> tiles;
    // Size of the visible window, design units.
    int cameraViewWidth = 2560;
    int cameraViewHeight = 1440;
    int tileMapWidth = 0;  // columns x tileWidth
    int tileMapHeight = 0;
    // Batch sizing and walk bounds.
    int maxRowsOnScreen = 0;
    int maxColsOnScreen = 0;
    // 1: the map repeats endlessly on that axis. Set through the setters, which recompute the bounds.
    int repeatVertically = 0;
    int repeatHorizontally = 0;
    // The camera position is divided by it: a layer above 1 moves slower than the camera.
    float parallaxRatio = 1;
    int tileWidth = 0;
    int tileHeight = 0;

    std::shared_ptr<TileMap> InitWithRowsColumns(int rowCount, int columnCount);
    // The tile size becomes this tile's (the whole texture's for a texture without quads or quad -1).
    void AddTileQuadwithID(const std::shared_ptr<Texture2D>& texture, int quad, int tileId);
    // Cells outside the grid are left alone.
    void FillStartAtRowColumnRowsColumnswithTile(int row, int column, int rowCount, int columnCount,
                                                 int tileId);
    void UpdateVars();
    void SetRepeatHorizontally(int repeat);
    void SetRepeatVertically(int repeat);
    // Refills the batches with the tile parts visible from the camera; run before each draw. A map
    // without tiles or cells draws nothing; a camera that misses the map keeps the last batches.
    void UpdateWithCameraPos(float camX, float camY);
    // Draws the batches; the map's own transformation and colour are not applied.
    void Draw() override;

protected:
    void Dispose(bool disposing) override;

private:
    // The drawer showing the texture, created on first use; its index in `drawers`.
    int DrawerFor(const std::shared_ptr<Texture2D>& texture);
};

}  // namespace corvx
