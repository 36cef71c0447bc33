// Easing curves of (t, b, c, d): time, start value, change, duration; the back forms take an overshoot s.
#pragma once

namespace corvx {

class Easing {
public:
    // Rushes towards b + c and settles exponentially; exactly b + c at t = d.
    static float OutExpo(float t, float b, float c, float d);
    // Exponential ease in the first half, out in the second; b at t = 0 and b + c at t = d.
    static float InOutExpo(float t, float b, float c, float d);
    // Overshoots b + c by an amount set by s, then comes back.
    static float OutBack(float t, float b, float c, float d, float s);
    // Pulls back below b first, overshoots b + c at the end; s is scaled by 1.525.
    static float InOutBack(float t, float b, float c, float d, float s);
};

}  // namespace corvx
