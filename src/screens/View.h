// The root element of one screen view, sized to the visible area.
#pragma once

#include "visual/BaseElement.h"

namespace corvx {

class View : public BaseElement {
public:
    // Sized to the current layout's visible area, truncated to whole units.
    View();

    // Draws the children with alpha blending on, and leaves blending off.
    void Draw() override;
};

}  // namespace corvx
