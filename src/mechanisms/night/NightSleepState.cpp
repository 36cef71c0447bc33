// The monster's sleep phases and their presentation timers.
#include "mechanisms/night/NightSleepState.h"

#include <algorithm>

namespace corvx {

// A change is reported once. Staying lit only turns JustWoken into Awake, and staying dark keeps
// the delay and pivot taken on the first dark step, whatever is passed later.
NightSleepState::Change NightSleepState::ObserveAwake(bool lit, float delay, float pivot) {
    if (lit) {
        if (!observed || !IsAwake()) {
            observed = true;
            phase = JustWoken;
            ClearPresentation();
            return WokeUp;
        }
        if (phase == JustWoken) phase = Awake;
        return NoChange;
    }
    if (!observed || IsAwake()) {
        observed = true;
        phase = FallingAsleep;
        pulseTime = 0;
        fallAsleepDelay = std::max(delay, 0.0f);
        sleepPivot = pivot;
        presentationTimer = FirstSnoreHead;
        overlayVisible = false;
        return BeganToFallAsleep;
    }
    return NoChange;
}

void NightSleepState::AdvancePulse(float delta) {
    const float d = std::max(delta, 0.0f);
    if (phase == FallingAsleep) {
        fallAsleepDelay = std::max(fallAsleepDelay - d, 0.0f);
        // The clamp above makes this exact comparison work. With a delay of 0.5 and steps of 0.2
        // it leaves 0.3, 0.1 and 0, so the third step falls asleep, and its whole 0.2 goes to the
        // pulse.
        if (fallAsleepDelay == 0.0f) {
            phase = Asleep;
            pulseTime += d;
        }
    } else if (phase == Asleep) {
        pulseTime += d;
    }
}

bool NightSleepState::SetOverlayVisible(bool visible, bool force) {
    // A refused request leaves the flag as it was, so it can succeed on a later step.
    if (visible && IsAwake() && !force) return false;
    if (overlayVisible == visible) return false;
    overlayVisible = visible;
    return true;
}

void NightSleepState::StartPostEatPresentation(float seconds) {
    presentationTimer = std::max(seconds, 0.0f);
    overlayVisible = false;
}

void NightSleepState::ClearPresentation() {
    pulseTime = 0;
    fallAsleepDelay = 0;
    sleepPivot = 0;
    presentationTimer = 0;
    overlayVisible = false;
}

}  // namespace corvx
