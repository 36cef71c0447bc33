// Drawing of the filled rectangle element.
#include "visual/ColorRect.h"

#include "graphics/DrawHelper.h"

namespace corvx {

void ColorRect::Draw() {
    PreDraw();
    DrawHelper::DrawSolidRectWOBorder(drawX, drawY, static_cast<float>(width), static_cast<float>(height),
                                      fillColor);
    PostDraw();
}

}  // namespace corvx
