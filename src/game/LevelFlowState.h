// Whether the level is being played, has been won or lost, or is inside the restart dim (the short fade
// that hides a reload): the one gate that lets a level be won or lost once and a restart start once.
#pragma once

#include <cstdint>

namespace corvx {

class LevelFlowState {
public:
    // Restart dim phases.
    static constexpr int32_t NoDim = -1;
    static constexpr int32_t DimFadingIn = 0;   // first half, toward the dim
    static constexpr int32_t DimFadingOut = 1;  // second half, back to the level

    // Outcomes.
    static constexpr int32_t Playing = 0;
    static constexpr int32_t LossScheduled = 1;
    static constexpr int32_t WinBegun = 2;
    static constexpr int32_t LossBegun = 3;
    static constexpr int32_t WinComplete = 4;
    static constexpr int32_t RestartAfterLoss = 5;

    // What Advance reports.
    static constexpr int32_t AdvanceNothing = 0;
    static constexpr int32_t AdvanceReloadNow = 1;  // the dim is complete
    static constexpr int32_t AdvanceDimEnded = 2;

    // Seconds per half of the dim.
    static constexpr float DimHalfDuration = 0.15f;

    // Not while fading in; a level may be won or lost while the dim fades back.
    bool CanTriggerOutcome() const { return restartDimPhase != DimFadingIn && outcome == Playing; }
    bool CanReactToCandy(bool fed) const { return outcome == Playing && !fed; }

    void Reset();
    // Only with no dim running; an outcome of LossBegun becomes RestartAfterLoss.
    bool TryBeginRestartDim();
    bool TryBeginWin();
    bool TryScheduleLoss();
    // From Playing or LossScheduled, never while fading in: a won level is not lost.
    bool TryBeginLoss();
    // WinBegun -> WinComplete once no dim runs.
    bool CompleteWinTransition();
    // dt in seconds; one of the Advance... values.
    int32_t Advance(float dt);

    int32_t restartDimPhase = NoDim;
    float restartDimTimer = 0;  // seconds left in the current half
    int32_t outcome = Playing;
};

}  // namespace corvx
