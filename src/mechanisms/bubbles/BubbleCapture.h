// The two rules of a bubble around a candy: when a free bubble catches a candy, and the lift a bubble
// gives the candy it carries each step.
#pragma once

#include "core/ValueTypes.h"

namespace corvx {

class BubbleCapture {
public:
    // The point (px, py) lies in the half-open square of half-size r around the bubble's centre (cx, cy):
    // the left and top borders are inside, the right and bottom ones outside.
    static bool Captures(float px, float py, float cx, float cy, float r);
    // The half-size of the catch square under the active physics model: 85 desktop, 90 mobile.
    static float CaptureRadius();
};

class BubbleLift {
public:
    // The impulse on a bubbled candy's point moving at `velocity` (units per second): the motion damped
    // and a steady push against gravity, upward, or downward while gravity is inverted.
    static Vector Impulse(Vector velocity, bool gravityInverted);
};

// Where a tap pops the bubble around a candy: the 120 by 120 square centred on the candy's point.
class BubbleTap {
public:
    static constexpr float HalfSize = 60.0f;
    static bool Pops(Vector tap, Vector candyPoint);
};

}  // namespace corvx
