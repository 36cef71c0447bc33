// The monster's small state machines: when its mouth opens, closes and chews (feeding), and when the
// idle monster blinks, fidgets or reacts to a chat (idle cadence). The scene step drives them and plays
// the matching animations.
#pragma once

#include <cstdint>
#include <memory>

#include "presentation/ITargetAnimationBackend.h"

namespace corvx {

class BaseElement;

class TargetFeedingState {
public:
    static constexpr int32_t Closed = 0;
    static constexpr int32_t MouthOpen = 1;
    static constexpr int32_t Chewing = 2;
    static constexpr int32_t AsleepAfterEating = 3;

    int32_t Phase() const { return phase; }
    float MouthTimer() const { return mouthTimer; }
    bool IsFed() const { return phase == Chewing || phase == AsleepAfterEating; }

    // Closed -> open for at least `duration` seconds.
    bool TryOpenMouth(float duration);
    // While open: counts the timer down; at 0 it restarts with `reopenDuration` while `keepOpen`, else
    // the mouth closes and the answer is true. A negative delta never lengthens the opening.
    bool AdvanceMouthClose(float delta, bool keepOpen, float reopenDuration);
    bool TryBeginChewing();
    bool TryFallAsleep();

private:
    int32_t phase = Closed;
    float mouthTimer = 0;  // seconds
};

// Countdowns are in idle-animation cycles, not seconds.
class TargetIdleState {
public:
    struct Cadence {
        bool blinkDue = false;
        bool idleDue = false;
    };

    TargetIdleState(int32_t blinkCycles, int32_t idleCycles);

    Cadence AdvanceCadence();
    bool ConsumeBlink(int32_t next);
    bool ConsumeIdle(int32_t next);
    // Refused while a chat is already scheduled; the first value stays.
    bool TryScheduleChat(int32_t value);
    bool TryConsumeChat(int32_t& value);

    int32_t BlinkCountdown() const { return blinkCountdown; }
    int32_t IdleCountdown() const { return idleCountdown; }
    bool ChatPending() const { return chatScheduled; }
    // A fresh idle countdown after a chat reaction; below 0 counts as 0.
    void SetIdleCountdown(int32_t cycles) { idleCountdown = cycles < 0 ? 0 : cycles; }

private:
    int32_t blinkCountdown;
    int32_t idleCountdown;
    bool chatScheduled = false;
    int32_t chatValue = 0;
};

// The sleep of a monster, which a mechanism gives it; a monster without one is awake. A sleep that holds
// the monster keeps it, while it is not awake, from eating and from counting its idle cycles; one that
// does not (the short sleep after eating) only shows.
class IMonsterSleep {
public:
    virtual ~IMonsterSleep() = default;
    virtual bool IsAwake() const = 0;
    virtual bool HoldsMonster() const = 0;
    // Forgets the pulse and overlay presentation; the sleep phase stays.
    virtual void ClearPresentation() = 0;
};

// One monster of the level.
class TargetContext {
public:
    // Blink cycles and idle cycles below 0 count as 0.
    TargetContext(int32_t blinkCycles, int32_t idleCycles) : idle(blinkCycles, idleCycles) {}

    TargetFeedingState& Feeding() { return feeding; }
    const TargetFeedingState& Feeding() const { return feeding; }
    bool IsAwake() const { return !sleep || sleep->IsAwake(); }
    // Asleep in a sleep that holds it: it neither eats nor counts its idle cycles.
    bool HeldAsleep() const { return sleep && sleep->HoldsMonster() && !sleep->IsAwake(); }

    std::shared_ptr<ITargetAnimationBackend> backend;
    std::shared_ptr<BaseElement> element;  // the backend's monster element
    std::shared_ptr<BaseElement> support;  // the stand it sits on
    std::shared_ptr<IMonsterSleep> sleep;
    TargetIdleState idle;
    float scaleX = 1.0f;  // 1.73 with the Flash-XML backend, set by the loader
    float scaleY = 1.0f;
    bool sleepOverlayShown = false;  // the backend's sleep overlays are on (GameScene::SetTargetSleepOverlay)

private:
    TargetFeedingState feeding;
};

}  // namespace corvx
