// Measures the painted area of an element tree: the union of the scaled rectangles of the visible
// images, texts and rectangles below a root, relative to the root's top-left. Rotation is ignored.
#pragma once

#include <memory>

#include "core/ValueTypes.h"

namespace corvx {

class BaseElement;

class DesignExtent {
public:
    DesignExtent() = delete;

    // (0, 0, 0, 0) for a missing root or one with nothing visible that paints. The root itself is not
    // measured and its top-left is used as last computed.
    static Rectangle Measure(const std::shared_ptr<BaseElement>& root);
    // Computes the element's top-left, widens the bounds by it when it paints, then by its
    // descendants; an invisible element and its descendants are skipped.
    static void Union(BaseElement* element, float& minX, float& minY, float& maxX, float& maxY);
    // Images, texts (and their subclasses) and plain rectangle elements.
    static bool Paints(const BaseElement* element);
};

}  // namespace corvx
