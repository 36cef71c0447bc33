// One monster's sleep on a night level: awake, falling asleep (a short delay), asleep (breathing, a
// snore every few seconds) or just woken, with the look that goes with it (the sleep pivot, the "Z"s);
// or, on a day level, the short sleep after eating, which holds the monster from nothing.
#pragma once

#include <cstdint>

#include "game/TargetStates.h"

namespace corvx {

class NightSleepState : public IMonsterSleep {
public:
    enum Phase : int32_t { Awake = 0, FallingAsleep = 1, Asleep = 2, JustWoken = 3 };
    enum Change : int32_t { NoChange = 0, BeganToFallAsleep = 1, WokeUp = 2 };

    // `night`: a night level's sleep, which holds the monster while it is not awake.
    explicit NightSleepState(bool night = true) : night(night) {}

    bool IsAwake() const override { return phase == Awake || phase == JustWoken; }
    bool HoldsMonster() const override { return night; }
    // Lit or dark this step: the first observation always reports (woke or began to fall asleep).
    Change ObserveAwake(bool lit, float delay, float pivot);
    // Counts the fall-asleep delay down (a negative delta counts as 0) and the pulse up once asleep.
    void AdvancePulse(float delta);
    // Whether the overlay flag changed; showing it on an awake monster needs `force`.
    bool SetOverlayVisible(bool visible, bool force);
    void StartPostEatPresentation(float seconds);
    void ClearPresentation() override;

    Phase CurrentPhase() const { return phase; }
    float PulseTime() const { return pulseTime; }
    float FallAsleepDelay() const { return fallAsleepDelay; }
    float SleepPivot() const { return sleepPivot; }
    float PresentationTimer() const { return presentationTimer; }
    void SetPresentationTimer(float seconds) { presentationTimer = seconds; }
    bool Observed() const { return observed; }
    bool OverlayVisible() const { return overlayVisible; }

    // The snore timer starts here when the monster begins to fall asleep, so the first snore comes
    // SnoreInterval - this later.
    static constexpr float FirstSnoreHead = 0.9f;
    static constexpr float SnoreInterval = 4.0f;

private:
    Phase phase = Awake;
    float pulseTime = 0;
    float fallAsleepDelay = 0;
    float sleepPivot = 0;
    float presentationTimer = 0;
    bool observed = false;
    bool overlayVisible = false;
    bool night = true;
};

// Whether (x, y) lies strictly inside the light's radius.
inline bool IsWithinLight(float x, float y, float lightX, float lightY, float radius) {
    const float dx = x - lightX;
    const float dy = y - lightY;
    return dx * dx + dy * dy < radius * radius;
}

}  // namespace corvx
