// Row layout of added children.
#include "visual/HBox.h"

namespace corvx {

// Lays out children from left to right as they are added, with nextPos carrying the position
// between calls. With spacing 5, widths 20 and 30 land at 0 and 25, and the row is 55 wide.
HBox::HBox(float spacing, int align, int height) : spacing(spacing), align(align) {
    this->height = height;
}

int HBox::AddChildwithID(std::shared_ptr<BaseElement> child, int id) {
    // Taken before the move below, which leaves child empty.
    BaseElement* placed = child.get();
    const int used = BaseElement::AddChildwithID(std::move(child), id);
    if (used == -1) return used;
    int8_t childAnchor = 0;
    if (align == Anchor::Top)
        childAnchor = Anchor::TopLeft;
    else if (align == Anchor::VCenter)
        childAnchor = Anchor::CenterLeft;
    else if (align == Anchor::Bottom)
        childAnchor = Anchor::BottomLeft;
    if (childAnchor != 0) placed->anchor = placed->parentAnchor = childAnchor;
    placed->x = nextPos;
    nextPos += static_cast<float>(placed->width) + spacing;
    width = static_cast<int>(nextPos - spacing);
    return used;
}

}  // namespace corvx
