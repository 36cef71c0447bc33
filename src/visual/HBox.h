// A row: each added child is placed after the previous one with `spacing` between them and aligned
// vertically by `align` (8 top, 16 centre, 32 bottom); the box grows to the row's width.
#pragma once

#include "visual/BaseElement.h"

namespace corvx {

class HBox : public BaseElement {
public:
    HBox(float spacing, int align, int height);

    float spacing = 0;
    int align = Anchor::Top;
    float nextPos = 0;  // x of the next child

    int AddChildwithID(std::shared_ptr<BaseElement> child, int id) override;
};

}  // namespace corvx
