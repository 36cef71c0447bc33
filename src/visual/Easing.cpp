// Easing curves used by scripted animations.
#include "visual/Easing.h"

#include <cmath>

namespace corvx {

// Computes stateless curves: time becomes a fraction of d, the curve's value is scaled by c, and b
// is added.
float Easing::OutExpo(float t, float b, float c, float d) {
    // The formula alone would stop c / 1024 short of the end, since 2^-10 is not zero.
    if (t == d) return b + c;
    return c * (1.0f - std::pow(2.0f, -10.0f * t / d)) + b;
}

float Easing::InOutExpo(float t, float b, float c, float d) {
    if (t == 0) return b;
    if (t == d) return b + c;
    float u = t / (d / 2.0f);
    if (u < 1.0f) return c / 2.0f * std::pow(2.0f, 10.0f * (u - 1.0f)) + b;
    return c / 2.0f * (2.0f - std::pow(2.0f, -10.0f * (u - 1.0f))) + b;
}

float Easing::OutBack(float t, float b, float c, float d, float s) {
    float u = t / d - 1.0f;
    return c * (u * u * ((s + 1.0f) * u + s) + 1.0f) + b;
}

float Easing::InOutBack(float t, float b, float c, float d, float s) {
    s *= 1.525f;
    float u = t / (d / 2.0f);
    if (u < 1.0f) return c / 2.0f * (u * u * ((s + 1.0f) * u - s)) + b;
    // Shifts the second half to -1..0; both halves give b + c / 2 where they meet.
    u -= 2.0f;
    return c / 2.0f * (u * u * ((s + 1.0f) * u + s) + 2.0f) + b;
}

}  // namespace corvx
