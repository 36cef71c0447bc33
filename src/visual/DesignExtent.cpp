// The painted-area measure of element trees.
#include "visual/DesignExtent.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

#include "visual/BaseElement.h"
#include "visual/Image.h"
#include "visual/RectangleElement.h"
#include "visual/Text.h"

namespace corvx {

// Folds the scaled rectangle of each visible painting element into four running bounds. Measure
// seeds them, Union passes them by reference down the tree, and Measure turns the result into a
// rectangle relative to the root. An element that Paints refuses adds nothing itself, but its
// children are still walked. The exact type test counts plain rectangles and leaves out subclasses
// of RectangleElement.
bool DesignExtent::Paints(const BaseElement* element) {
    if (!element) return false;
    return dynamic_cast<const Image*>(element) || dynamic_cast<const Text*>(element) ||
           typeid(*element) == typeid(RectangleElement);
}

void DesignExtent::Union(BaseElement* element, float& minX, float& minY, float& maxX, float& maxY) {
    if (!element || !element->visible) return;
    element->CalculateTopLeft();
    if (Paints(element)) {
        // Scaling is about the centre: drawX 10, width 100 and scaleX 2 give centre 60, half width
        // 100 and the span -40 to 160.
        const float cx = element->drawX + static_cast<float>(element->width) * 0.5f;
        const float cy = element->drawY + static_cast<float>(element->height) * 0.5f;
        // A mirrored element has a negative scale; its absolute value keeps the minimum edge below
        // the maximum.
        const float halfW = std::fabs(element->scaleX) * static_cast<float>(element->width) * 0.5f;
        const float halfH = std::fabs(element->scaleY) * static_cast<float>(element->height) * 0.5f;
        minX = std::min(minX, cx - halfW);
        minY = std::min(minY, cy - halfH);
        maxX = std::max(maxX, cx + halfW);
        maxY = std::max(maxY, cy + halfH);
    }
    for (std::size_t i = 0; i < element->children.SlotCount(); ++i)
        Union(element->children.SlotAt(i).element.get(), minX, minY, maxX, maxY);
}

Rectangle DesignExtent::Measure(const std::shared_ptr<BaseElement>& root) {
    if (!root) return {};
    float minX = std::numeric_limits<float>::max(), minY = std::numeric_limits<float>::max();
    float maxX = -std::numeric_limits<float>::max(), maxY = -std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < root->children.SlotCount(); ++i)
        Union(root->children.SlotAt(i).element.get(), minX, minY, maxX, maxY);
    // If nothing was folded in, the bounds are still inverted and fail this test, as does an area
    // without width or height.
    if (!(maxX > minX && maxY > minY)) return {};
    return {minX - root->drawX, minY - root->drawY, maxX - minX, maxY - minY};
}

}  // namespace corvx
