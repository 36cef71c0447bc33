// Small angle and extremum helpers: wrapping a turn, the nearest equivalent angle, the angle between two.
#pragma once

namespace corvx {

class AngleMath {
public:
    static float MaxOf4(float a, float b, float c, float d);
    static float MinOf4(float a, float b, float c, float d);
    // Radians: one wrap of 2π toward (-π, π].
    static float FBOUND_PI(float angle);
    // Degrees: `from` moved by whole turns to lie nearest `to`.
    static float NearestAngleTofrom(float to, float from);
    // Degrees, 0 to 180.
    static float MinAngleBetweenAandB(float a, float b);
};

}  // namespace corvx
