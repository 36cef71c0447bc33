// A column: each added child is placed below the previous one with `spacing` between them and aligned
// horizontally by `align` (1 left, 2 centre, 4 right); the box grows to the column's height.
#pragma once

#include "visual/BaseElement.h"

namespace corvx {

class VBox : public BaseElement {
public:
    VBox(float spacing, int align, int width);

    float spacing = 0;
    int align = Anchor::Left;
    float nextPos = 0;  // y of the next child

    int AddChildwithID(std::shared_ptr<BaseElement> child, int id) override;
};

}  // namespace corvx
