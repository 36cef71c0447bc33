// Drawing of the rectangle element.
#include "visual/RectangleElement.h"

#include "core/Renderer.h"
#include "visual/DrawHelper.h"

namespace corvx {

void RectangleElement::Draw() {
    PreDraw();
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    if (solid)
        DrawHelper::DrawSolidRectWOBorder(drawX, drawY, w, h, color);
    else
        DrawHelper::DrawRect(drawX, drawY, w, h, color);
    Renderer::SetColor(Color::White);
    PostDraw();
}

}  // namespace corvx
