// The monster's feeding and idle state machines.
#include "game/TargetStates.h"

#include <algorithm>

namespace corvx {

// Guards the monster's feeding phases and idle countdowns, answering whether each requested change
// took place. An open mouth either closes when its timer runs out or goes on to chewing, and
// chewing leads only to sleep. The idle countdowns stop at 0 and stay due until they are consumed
// with a new length, while a chat is a single stored value that is handed out once.
bool TargetFeedingState::TryOpenMouth(float duration) {
    if (phase != Closed) return false;
    phase = MouthOpen;
    mouthTimer = std::max(duration, 0.0f);
    return true;
}

bool TargetFeedingState::AdvanceMouthClose(float delta, bool keepOpen, float reopenDuration) {
    if (phase != MouthOpen) return false;
    mouthTimer = std::max(mouthTimer - std::max(delta, 0.0f), 0.0f);
    if (mouthTimer > 0) return false;
    if (keepOpen) {
        // The restart ignores any overshoot: with 0.1 s left, a delta of 0.3 and a reopening of 1
        // s, the timer becomes 1, not 0.8.
        mouthTimer = std::max(reopenDuration, 0.0f);
        return false;
    }
    phase = Closed;
    return true;
}

bool TargetFeedingState::TryBeginChewing() {
    if (phase != MouthOpen) return false;
    phase = Chewing;
    mouthTimer = 0;
    return true;
}

bool TargetFeedingState::TryFallAsleep() {
    if (phase != Chewing) return false;
    phase = AsleepAfterEating;
    return true;
}

TargetIdleState::TargetIdleState(int32_t blinkCycles, int32_t idleCycles)
    : blinkCountdown(std::max(blinkCycles, 0)), idleCountdown(std::max(idleCycles, 0)) {}

TargetIdleState::Cadence TargetIdleState::AdvanceCadence() {
    if (blinkCountdown > 0) --blinkCountdown;
    if (idleCountdown > 0) --idleCountdown;
    return {blinkCountdown == 0, idleCountdown == 0};
}

bool TargetIdleState::ConsumeBlink(int32_t next) {
    if (blinkCountdown != 0) return false;
    // A next value of 0 leaves the blink due at once.
    blinkCountdown = std::max(next, 0);
    return true;
}

bool TargetIdleState::ConsumeIdle(int32_t next) {
    if (idleCountdown != 0) return false;
    idleCountdown = std::max(next, 0);
    return true;
}

bool TargetIdleState::TryScheduleChat(int32_t value) {
    if (chatScheduled) return false;
    chatScheduled = true;
    chatValue = value;
    return true;
}

bool TargetIdleState::TryConsumeChat(int32_t& value) {
    if (!chatScheduled) {
        value = 0;
        return false;
    }
    value = chatValue;
    chatScheduled = false;
    chatValue = 0;
    return true;
}

}  // namespace corvx
