// A candy that exists as two halves, each retired on its own, which merge back into one when they meet.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/CandyBody.h"
#include "game/CandyPresence.h"

namespace corvx {

class SplitCandyState;

class CandyHalf {
public:
    explicit CandyHalf(std::shared_ptr<CandyBody> halfBody) : body(std::move(halfBody)) {}

    bool IsPresent() const { return !removed; }
    // Present with a body: one of its candy's active bodies.
    bool Survives() const { return !removed && body; }
    // A removed half failed: halves are never eaten (only a whole candy is), so every removal is a loss.
    bool IsFailed() const { return removed; }
    // Removes the half for any reason but Eaten, once; stops its candy's merge. False otherwise, and
    // nothing changes.
    bool TryRemove(CandyRemovalReason reason);

    SplitCandyState* owner = nullptr;  // back-link, set when the split state is made
    std::shared_ptr<CandyBody> body;
    bool removed = false;
    CandyRemovalReason removalReason = CandyRemovalReason::Eaten;  // meaningful once removed
};

class SplitCandyState {
public:
    static constexpr int32_t NoMerge = 0;
    static constexpr int32_t Merging = 1;
    // Level units per second at which the halves close in: 200, or 600 on the mobile model.
    static float MergeSpeed();

    // Becomes the owner of both halves.
    SplitCandyState(std::shared_ptr<CandyHalf> left, std::shared_ptr<CandyHalf> right);
    // Clears the halves' back-links.
    ~SplitCandyState();
    SplitCandyState(const SplitCandyState&) = delete;
    SplitCandyState& operator=(const SplitCandyState&) = delete;

    // The bodies of the present halves, left first.
    std::vector<std::shared_ptr<CandyBody>> SurvivingBodies() const;
    // Both halves present and no merge running: the merge starts with `length` to close.
    bool TryBeginMerge(float length);
    // While merging: the length closes by speed × delta; true once it is 0.
    bool TryAdvanceMerge(float speed, float delta);
    // Both halves present and a merge running: the lifecycle may join them.
    bool TryCompleteMerge() const;
    // Either half failed.
    bool HasFailedHalf() const;
    // Back to no merge.
    void StopMerge();

    std::shared_ptr<CandyHalf> leftHalf;
    std::shared_ptr<CandyHalf> rightHalf;
    int32_t mergePhase = NoMerge;
    float mergeLength = 0;  // level units still to close
};

}  // namespace corvx
