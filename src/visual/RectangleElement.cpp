// Drawing of the rectangle element.
#include "visual/RectangleElement.h"

#include "graphics/DrawHelper.h"
#include "graphics/Renderer.h"

namespace corvx {

void RectangleElement::Draw() {
    PreDraw();
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    if (solid)
        DrawHelper::DrawSolidRectWOBorder(drawX, drawY, w, h, color);
    else
        DrawHelper::DrawRect(drawX, drawY, w, h, color);
    // White is set before PostDraw, so that whatever is drawn from there on does not inherit a
    // colour left behind by the rectangle helpers.
    Renderer::SetColor(Color::White);
    PostDraw();
}

}  // namespace corvx
