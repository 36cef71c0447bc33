// The scrolling tread of a conveyor belt: one tile repeated along the belt, shifted by how far the belt
// has run, with squeezed tiles at both ends so the tread never spills past the rollers.
#pragma once

#include <memory>

#include "visual/BaseElement.h"

namespace corvx {

class Image;
class Texture2D;

class ConveyorBeltVisual : public BaseElement {
public:
    using FrameworkTypes::Dispose;

    // Quads of "obj_conveyor" the tread draws.
    static constexpr int TileQuad = 4;
    static constexpr int ArrowQuad = 5;

    // Width and height rounded up; direction 0 draws no arrow, -1 turns it round. Without a texture
    // holding the tile the tread draws nothing (tile length 0).
    void InitTread(const std::shared_ptr<Texture2D>& texture, float treadWidth, float treadHeight,
                   int direction);
    // Scrolls by `delta`, kept within one tile beyond the height either way.
    void Move(float delta);
    void Draw() override;

    float TileLength() const { return tileLength; }
    float ScrollOffset() const { return scrollOffset; }
    const std::shared_ptr<Image>& Arrow() const { return arrow; }

protected:
    void Dispose(bool disposing) override;

private:
    void DrawTileAt(float top, float squeeze);

    std::shared_ptr<Image> tile;  // anchored to the tread but not one of its children
    float tileLength = 0;
    std::shared_ptr<Image> arrow;  // a child of the tile
    float scrollOffset = 0;
};

}  // namespace corvx
