// A rectangle over the element's bounds in the element's colour, filled or outlined.
#pragma once

#include "visual/BaseElement.h"

namespace corvx {

class RectangleElement : public BaseElement {
public:
    // Filled when set, outlined when clear.
    bool solid = false;

    void Draw() override;
};

}  // namespace corvx
