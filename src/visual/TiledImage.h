// Images that stretch by repetition: TiledImage covers its rectangle with copies of one quad;
// HorizontallyTiledImage has a left end, a repeated centre and a right end.
#pragma once

#include <array>
#include <memory>

#include "visual/Image.h"

namespace corvx {

class TiledImage : public Image {
public:
    // The quad repeated over the element's rectangle.
    int tileQuad = 0;

    void Draw() override;
};

class HorizontallyTiledImage : public Image {
public:
    // Quads of the left end, the centre and the right end; -1 each after InitWithTexture.
    std::array<int, 3> tiles{-1, -1, -1};
    // Vertical offsets that centre each piece in the element's height.
    std::array<float, 3> tileOffsetsY{0, 0, 0};

    std::shared_ptr<Image> InitWithTexture(std::shared_ptr<Texture2D> newTexture) override;
    // The element takes the tallest piece's height (ties go to the earlier piece).
    void SetTileHorizontallyLeftCenterRight(int left, int center, int right);
    // Narrower than its two ends, it shows the left end's left part and the right end's right part.
    void Draw() override;
};

}  // namespace corvx
