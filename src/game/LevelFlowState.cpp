// The level flow gate: outcome transitions and the two halves of the restart dim.
#include "game/LevelFlowState.h"

#include "physics/Mover.h"

namespace corvx {

// Keeps the level's outcome and the restart dim as two separate states that gate each other:
// fading in blocks a win or a loss, and a win completes only with no dim running. Advance drives
// the dim, and its caller must act on the returned value.
void LevelFlowState::Reset() {
    restartDimPhase = NoDim;
    restartDimTimer = 0;
    outcome = Playing;
}

bool LevelFlowState::TryBeginRestartDim() {
    if (restartDimPhase != NoDim) return false;
    if (outcome == LossBegun) outcome = RestartAfterLoss;
    restartDimPhase = DimFadingIn;
    restartDimTimer = DimHalfDuration;
    return true;
}

bool LevelFlowState::TryBeginWin() {
    if (!CanTriggerOutcome()) return false;
    outcome = WinBegun;
    return true;
}

bool LevelFlowState::TryScheduleLoss() {
    if (!CanTriggerOutcome()) return false;
    outcome = LossScheduled;
    return true;
}

bool LevelFlowState::TryBeginLoss() {
    if (restartDimPhase == DimFadingIn) return false;
    if (outcome != Playing && outcome != LossScheduled) return false;
    outcome = LossBegun;
    return true;
}

bool LevelFlowState::CompleteWinTransition() {
    if (restartDimPhase != NoDim || outcome != WinBegun) return false;
    outcome = WinComplete;
    return true;
}

int32_t LevelFlowState::Advance(float dt) {
    if (restartDimPhase == NoDim) return AdvanceNothing;
    Mover::MoveVariableToTarget(restartDimTimer, 0.0f, 1.0f, dt);
    // Counts down one unit per second: with a dt of 0.1 the first call leaves 0.05 and the second
    // ends the half.
    if (restartDimTimer > 0) return AdvanceNothing;
    if (restartDimPhase == DimFadingOut) {
        restartDimPhase = NoDim;
        return AdvanceDimEnded;
    }
    // The phase changes before the reload is reported, so each dim asks for it once.
    restartDimPhase = DimFadingOut;
    restartDimTimer = DimHalfDuration;
    return AdvanceReloadNow;
}

}  // namespace corvx
