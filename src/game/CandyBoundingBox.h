// The candy's collision box in its picture's local coordinates, for the active level model.
#pragma once

#include "core/ValueTypes.h"

namespace corvx {

class BaseElement;

class CandyBoundingBox {
public:
    // (142, 157, 112, 104) on the desktop model, (138, 147, 105, 105) on the mobile one.
    static Rectangle Get();
    // The box moved with the picture's centre: the box is authored for a reference candy picture of
    // 393 × 418 (378 × 402 on the mobile model). No element gives the plain box.
    static Rectangle Get(const BaseElement* element);
    // A split candy's half: (155, 176, 88, 76) on the desktop model, (156, 168, 69, 72) on the mobile one.
    static Rectangle SplitHalf();
};

}  // namespace corvx
