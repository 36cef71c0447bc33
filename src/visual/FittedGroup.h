// The group a controller scales to fit its design box into the window; touches are mapped back from
// the window into the group's own (unscaled) space before they reach the children.
#pragma once

#include "visual/BaseElement.h"

namespace corvx {

class FittedGroup : public BaseElement {
public:
    // Undoes the scale about the centre; rotation and translation are not undone. A zero scale leaves
    // the coordinate unchanged.
    float ToDesignX(float x) const;
    float ToDesignY(float y) const;

    bool OnTouchDownXY(float x, float y) override;
    bool OnTouchUpXY(float x, float y) override;
    bool OnTouchMoveXY(float x, float y) override;
};

}  // namespace corvx
