// Column layout of added children.
#include "visual/VBox.h"

namespace corvx {

// Stacks children by a running y: each accepted child is placed at nextPos, which then moves down
// by the child's height plus spacing.
VBox::VBox(float spacing, int align, int width) : spacing(spacing), align(align) {
    this->width = width;
}

int VBox::AddChildwithID(std::shared_ptr<BaseElement> child, int id) {
    // Kept because the move below empties child.
    BaseElement* placed = child.get();
    const int used = BaseElement::AddChildwithID(std::move(child), id);
    if (used == -1) return used;
    int8_t childAnchor = 0;
    if (align == Anchor::Left)
        childAnchor = Anchor::TopLeft;
    else if (align == Anchor::Right)
        childAnchor = Anchor::TopRight;
    else if (align == Anchor::HCenter)
        childAnchor = Anchor::TopCenter;
    if (childAnchor != 0) placed->anchor = placed->parentAnchor = childAnchor;
    placed->y = nextPos;
    nextPos += static_cast<float>(placed->height) + spacing;
    // Leaves out the gap after the last child: heights 10 and 20 with spacing 5 give 35.
    height = static_cast<int>(nextPos - spacing);
    return used;
}

}  // namespace corvx
