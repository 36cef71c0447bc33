// A filled rectangle over the element's bounds in its own fill colour.
#pragma once

#include "visual/BaseElement.h"

namespace corvx {

class ColorRect : public BaseElement {
public:
    RGBAColor fillColor{0, 0, 0, 0};

    void Draw() override;
};

}  // namespace corvx
