// The candy's presence transitions.
#include "game/CandyLifecycle.h"

#include "game/CandyTransportSession.h"
#include "game/SplitCandyState.h"

namespace corvx {

// A new lifecycle has no transport and no removal reason, whichever presence it starts in.
CandyLifecycle::CandyLifecycle(CandyPresence presence, std::shared_ptr<CandyBody> wholeBody,
                               std::shared_ptr<SplitCandyState> split)
    : wholeBody(std::move(wholeBody)), split(std::move(split)), presence(presence) {}

bool CandyLifecycle::IsGravitySuppressed() const {
    return presence == CandyPresence::Hidden || Attachments.SuppressGravity();
}

std::vector<std::shared_ptr<CandyBody>> CandyLifecycle::ActiveBodies() const {
    const ActiveBodyRefs refs = ActiveBodiesInPlace();
    std::vector<std::shared_ptr<CandyBody>> bodies;
    bodies.reserve(refs.size());
    // Copies the shared pointers, so this list keeps its bodies alive and stays usable if the
    // presence changes during the walk, which the in-place references do not allow.
    for (const auto& body : refs) bodies.push_back(body);
    return bodies;
}

ActiveBodyRefs CandyLifecycle::ActiveBodiesInPlace() const {
    ActiveBodyRefs refs;
    switch (presence) {
        case CandyPresence::Present:
            // Add stores the address of the pointer, so it must be given a member and not a
            // temporary. The whole body is listed without a null check.
            refs.Add(wholeBody);
            break;
        case CandyPresence::Split:
            // The surviving halves, left first, as SplitCandyState::SurvivingBodies lists them.
            if (split)
                for (const auto* half : {&split->leftHalf, &split->rightHalf})
                    if (*half && (*half)->Survives()) refs.Add((*half)->body);
            break;
        case CandyPresence::Hidden:
        case CandyPresence::Removed:
            break;
    }
    return refs;
}

bool CandyLifecycle::HasFailedSplitHalf() const {
    return presence == CandyPresence::Split && split && split->HasFailedHalf();
}

bool CandyLifecycle::TryBeginSplit(std::shared_ptr<SplitCandyState> splitState) {
    // Only a present candy can split, so a second split is refused and the first state is kept.
    // The whole body stays stored for the merge to return to.
    if (presence != CandyPresence::Present || !splitState) return false;
    split = std::move(splitState);
    presence = CandyPresence::Split;
    return true;
}

bool CandyLifecycle::TryCompleteMerge() {
    // The split state is asked last, after the lifecycle's own checks, so its merge is not
    // attempted when this transition would be refused. Its refusal leaves the candy split.
    if (presence != CandyPresence::Split || !split || !split->TryCompleteMerge()) return false;
    split.reset();
    presence = CandyPresence::Present;
    return true;
}

bool CandyLifecycle::TryHide(std::shared_ptr<CandyTransportSession> trip,
                             std::optional<CandyAttachmentSnapshot>& snapshot) {
    // Cleared before any check, so a refused call cannot leave an earlier record in the caller's
    // variable.
    snapshot.reset();
    if (!trip || !CanEnterTransport()) return false;
    // Detaching waits until the checks have passed, so a refused trip leaves the attachments in
    // place.
    snapshot = Attachments.DetachForTransport();
    transport = std::move(trip);
    presence = CandyPresence::Hidden;
    return true;
}

bool CandyLifecycle::TryCompleteTransport(const CandyTransportSession* trip) {
    // The trip is matched by address, so an equal-looking one is refused. The null test matters
    // because a lifecycle can be constructed Hidden with no transport, and null would then match
    // null.
    if (presence != CandyPresence::Hidden || trip == nullptr || trip != transport.get()) return false;
    transport.reset();
    presence = CandyPresence::Present;
    return true;
}

bool CandyLifecycle::TryRemove(CandyRemovalReason reason, std::optional<CandyAttachmentSnapshot>& snapshot) {
    snapshot.reset();
    // A hidden or split candy must first return to Present before it can be removed. A second
    // removal is refused, so the first reason stands.
    if (presence != CandyPresence::Present) return false;
    removalReason = reason;
    snapshot = Attachments.DetachAll();
    presence = CandyPresence::Removed;
    return true;
}

}  // namespace corvx
