// Touch mapping of the fitted group.
#include "visual/FittedGroup.h"

namespace corvx {

namespace {

// Maps window touches into the group's unscaled space and passes them to the BaseElement handlers,
// so the children are tested against their design positions.
float Unscale(float value, float origin, int size, float scale) {
    if (scale == 0) return value;
    // The half size is a whole number. With origin 0, size 100 and scale 2, value 90 becomes 50 +
    // 40 / 2 = 70.
    const float centre = origin + static_cast<float>(size >> 1);
    return centre + (value - centre) / scale;
}

}  // namespace

float FittedGroup::ToDesignX(float px) const {
    return Unscale(px, drawX, width, scaleX);
}

float FittedGroup::ToDesignY(float py) const {
    return Unscale(py, drawY, height, scaleY);
}

bool FittedGroup::OnTouchDownXY(float px, float py) {
    return BaseElement::OnTouchDownXY(ToDesignX(px), ToDesignY(py));
}

bool FittedGroup::OnTouchUpXY(float px, float py) {
    return BaseElement::OnTouchUpXY(ToDesignX(px), ToDesignY(py));
}

bool FittedGroup::OnTouchMoveXY(float px, float py) {
    return BaseElement::OnTouchMoveXY(ToDesignX(px), ToDesignY(py));
}

}  // namespace corvx
