// The easter egg's timeline: the pose at each millisecond, the cancel fade and the stop.
#include "presentation/EasterEggMimboAnimation.h"

#include <algorithm>

#include "visual/Easing.h"

namespace corvx {

namespace {

// Computes the pose as a pure function of the clock, so frame rate does not alter the path. Start
// resets the run, Update advances it from seconds to milliseconds and stores the new pose, and
// Cancel switches Update to fading a frozen pose until Stop clears everything.
float ScaleAt(float t) {
    if (t < 600) return Easing::OutBack(t, 0.1f, 5.9f, 600, 1.5f);
    if (t < 2800) return EasterEggMimboAnimation::FullScale;
    return std::max(EasterEggMimboAnimation::FullScale - Easing::OutExpo(t - 2800, 0, 5.9f, 800), 0.1f);
}

// Added to the vertical scale alone; both eased stretches meet at 0.1 when t is 1600.
float SquashAt(float t) {
    if (t > 600 && t < 1600) return Easing::InOutBack(t - 600, 0, 0.1f, 1000, 6);
    if (t >= 1600 && t < 2800) return 0.1f - Easing::InOutBack(t - 1600, 0, 0.1f, 1200, 2);
    return 0;
}

// Goes to -25, across to 25, holds for 100 ms and returns to 0, each branch picking up where the
// previous one ends.
float EyeOffsetAt(float t) {
    if (t <= 700) return 0;
    if (t < 1000) return -Easing::OutExpo(t - 700, 0, 25, 300);
    if (t < 1600) return Easing::InOutExpo(t - 1000, 0, 50, 600) - 25;
    if (t <= 1700) return 25;
    if (t < 2300) return 25 - Easing::InOutExpo(t - 1700, 0, 25, 600);
    return 0;
}

}  // namespace

EasterEggMimboAnimation::Pose EasterEggMimboAnimation::PoseAt(float clock) {
    Pose result;
    if (clock < PopDelay) {
        result.scaleX = result.scaleY = 0.1f;
        result.alpha = clock / PopDelay;
        return result;
    }
    const float t = clock - PopDelay;
    const float s = ScaleAt(t);
    const float sink = t < 2800 ? 0 : Easing::OutExpo(t - 2800, 0, 750, 800);
    result.scaleX = s;
    result.scaleY = s + SquashAt(t);
    result.eyeOffset = EyeOffsetAt(t);
    // The origin moves up and left as the scale grows: about (1242, 1483) at 0.1, (750, 500) at 6.
    result.x = 1250 - 500 * s / FullScale;
    result.y = 1500 - 1000 * s / FullScale + sink;
    // The last 200 ms fade out: t = 3700 gives 0.5, and zero falls exactly on Length.
    result.alpha = t <= 3600 ? 1.0f : std::clamp(1 - (t - 3600) / 200, 0.0f, 1.0f);
    result.monsterShown = true;
    return result;
}

void EasterEggMimboAnimation::Start() {
    clock = 0;
    cancelClock = 0;
    cancelling = false;
    active = true;
    pose = PoseAt(0);
}

bool EasterEggMimboAnimation::Cancel() {
    if (!active || cancelling || clock < CancelFrom || clock >= CancelUntil) return false;
    cancelling = true;
    cancelClock = 0;
    // The fade multiplies this copy's alpha; scaling the live pose instead would compound from
    // frame to frame.
    captured = pose;
    return true;
}

void EasterEggMimboAnimation::Update(float dt) {
    if (!active) return;
    if (cancelling) {
        cancelClock += 1000 * dt;
        const float f = 1 - cancelClock / CancelFade;
        if (f <= 0) {
            Stop();
            return;
        }
        pose = captured;
        pose.alpha = captured.alpha * f;
        return;
    }
    clock += 1000 * dt;
    if (clock >= Length) {
        Stop();
        return;
    }
    pose = PoseAt(clock);
}

void EasterEggMimboAnimation::Stop() {
    active = false;
    cancelling = false;
    clock = 0;
    cancelClock = 0;
    // An alpha of zero, so nothing is left to draw.
    pose = Pose{};
}

}  // namespace corvx
