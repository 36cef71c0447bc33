// Removing candy halves and merging them back.
#include "game/SplitCandyState.h"

#include "physics/ActivePhysicsConstants.h"
#include "physics/Mover.h"

namespace corvx {

// Keeps the state of a candy in two halves and the merge that closes the distance between them. A
// merge runs from TryBeginMerge through repeated TryAdvanceMerge calls until the length is 0;
// TryCompleteMerge then only checks that both halves are still there and changes nothing. Removing
// a half reaches the split state through its owner link and cancels the merge.
bool CandyHalf::TryRemove(CandyRemovalReason reason) {
    if (reason == CandyRemovalReason::Eaten || removed) return false;
    removed = true;
    removalReason = reason;
    if (owner) owner->StopMerge();
    return true;
}

float SplitCandyState::MergeSpeed() {
    return ActivePhysicsConstants::UseMobilePhysicsModel() ? 600.0f : 200.0f;
}

SplitCandyState::SplitCandyState(std::shared_ptr<CandyHalf> left, std::shared_ptr<CandyHalf> right)
    : leftHalf(std::move(left)), rightHalf(std::move(right)) {
    if (leftHalf) leftHalf->owner = this;
    if (rightHalf) rightHalf->owner = this;
}

SplitCandyState::~SplitCandyState() {
    // The link is cleared only if it still points here, since a later split state may have taken
    // over the same half.
    if (leftHalf && leftHalf->owner == this) leftHalf->owner = nullptr;
    if (rightHalf && rightHalf->owner == this) rightHalf->owner = nullptr;
}

std::vector<std::shared_ptr<CandyBody>> SplitCandyState::SurvivingBodies() const {
    std::vector<std::shared_ptr<CandyBody>> bodies;
    for (const auto& half : {leftHalf, rightHalf}) {
        if (half && half->Survives()) bodies.push_back(half->body);
    }
    return bodies;
}

bool SplitCandyState::TryBeginMerge(float length) {
    if (mergePhase != NoMerge || !leftHalf || !rightHalf || !leftHalf->IsPresent() || !rightHalf->IsPresent())
        return false;
    mergeLength = length;
    mergePhase = Merging;
    return true;
}

bool SplitCandyState::TryAdvanceMerge(float speed, float delta) {
    if (mergePhase != Merging) return false;
    // At speed 200 and a delta of 0.016 the length shrinks by 3.2 a step, so 50 units take 16
    // steps.
    Mover::MoveVariableToTarget(mergeLength, 0.0f, speed, delta);
    // The exact comparison relies on the mover stopping at the target instead of passing it.
    return mergeLength == 0.0f;
}

bool SplitCandyState::TryCompleteMerge() const {
    return mergePhase == Merging && leftHalf && rightHalf && leftHalf->IsPresent() && rightHalf->IsPresent();
}

bool SplitCandyState::HasFailedHalf() const {
    return (leftHalf && leftHalf->IsFailed()) || (rightHalf && rightHalf->IsFailed());
}

void SplitCandyState::StopMerge() {
    mergePhase = NoMerge;
    mergeLength = 0;
}

}  // namespace corvx
