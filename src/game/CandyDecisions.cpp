// The mouth and all-eaten decisions.
#include "game/CandyDecisions.h"

namespace corvx {

bool CandyDecisions::ShouldOpenMouth(std::span<const CandyView> views, float x, float y, float distance) {
    // Compares squares to spare a root. With a distance of 100, a candy offset by (60, 80) is
    // exactly on the limit and does not count.
    const float limit = distance * distance;
    for (const CandyView& view : views) {
        if (!view.CanOpenMouth()) continue;
        const float dx = view.Position.X - x;
        const float dy = view.Position.Y - y;
        if (dx * dx + dy * dy < limit) return true;
    }
    return false;
}

bool CandyDecisions::AllEaten(std::span<const CandyOutcomeView> outcomes) {
    if (outcomes.empty()) return false;
    for (const CandyOutcomeView& outcome : outcomes) {
        if (!outcome.CanBeEaten) continue;
        // A split or hidden edible candy still blocks the win, as does one removed by a hazard;
        // bodies that cannot be eaten are skipped above.
        if (outcome.Presence != CandyPresence::Removed || outcome.RemovalReason != CandyRemovalReason::Eaten)
            return false;
    }
    return true;
}

}  // namespace corvx
