// Small angle and extremum helpers.
#include "core/AngleMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvx {

float AngleMath::MaxOf4(float a, float b, float c, float d) {
    return std::max(std::max(a, b), std::max(c, d));
}

float AngleMath::MinOf4(float a, float b, float c, float d) {
    return std::min(std::min(a, b), std::min(c, d));
}

float AngleMath::FBOUND_PI(float angle) {
    constexpr float pi = std::numbers::pi_v<float>;
    if (angle > pi) return angle - 2 * pi;
    if (angle < -pi) return angle + 2 * pi;
    return angle;
}

float AngleMath::NearestAngleTofrom(float to, float from) {
    if (!std::isfinite(to) || !std::isfinite(from)) return from;
    // Far below `to`, the turns the stepping below would add one by one are added at once, so a huge
    // angle cannot keep it busy; the last steps keep their rule.
    if (to - from > 720) from += 360.0f * std::floor((to - from) / 360.0f - 1);
    for (int guard = 0; guard < 8; ++guard) {
        const float here = std::fabs(from - to);
        const float down = std::fabs(from - 360 - to);
        const float up = std::fabs(from + 360 - to);
        if (here < down && here < up) return from;
        if (up <= down)
            from += 360;
        else
            return from - 360;
    }
    return from;
}

float AngleMath::MinAngleBetweenAandB(float a, float b) {
    float d = std::fabs(a - b);
    if (!std::isfinite(d)) return 0;
    // Whole turns off at once instead of one by one (a huge angle would hang); the same value.
    d = std::fmod(d, 360.0f);
    if (d > 180) d -= 360;
    return std::fabs(d);
}

}  // namespace corvx
