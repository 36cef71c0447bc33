// Cutting the level's ropes with a pointer: which rope a swipe's segment crosses (the anchored ropes
// first), cutting a rope at a link, click-to-cut's searches for the nearest drawn rope and its nearest
// link, the highlight that shows which rope a click would cut, and the anchors' part in all of it (no
// swipe cuts in the square round a wheel; no highlight shows over a wheel's or a rail's square). The
// scene owns one, bound to its ropes and anchors.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/ValueTypes.h"
#include "game/RopeRegistry.h"

namespace corvx {

class Bungee;
class Grab;

class RopeCutting {
public:
    // Both lists are the scene's and outlive the cutter.
    RopeCutting(const std::shared_ptr<RopeRegistry>& ropes, const std::vector<std::shared_ptr<Grab>>& anchors)
        : ropes(ropes), anchors(anchors) {}

    // Cuts the first rope, in cutting order, that the line from start to end crosses; 0 or 1.
    int CutAlong(Vector start, Vector end, bool immediate);
    // Cuts the rope of `entry` at its link `segment` (parts segment and segment + 1), as a swipe does:
    // its sound, its anchor told, then `ropeCut`.
    void CutSegment(const RopeEntry& entry, int segment, bool immediate);
    // Click-to-cut at the world point: the highlighted rope whose drawn curve passes nearest is cut at
    // its link nearest to that drawn point.
    void CutNearestHighlighted(Vector world);
    // The ropes with an anchor in registry order, then those without.
    std::vector<RopeEntry> OrderedForCutting() const;
    // The anchored rope whose drawn curve passes nearest to (x, y), within 60; `point` gets that drawn
    // point. None when no rope is that near.
    std::optional<RopeEntry> NearestDrawnRope(Vector world, Vector& point) const;
    // The link (parts i and i + 1) whose upper point lies nearest to `point` on an uncut rope, and moves
    // `point` onto it; the tail is never chosen. None for a cut rope or one without links.
    std::optional<int> NearestLink(Vector& point, const RopeEntry& entry) const;

    // Clears the highlight of every uncut anchored rope.
    void ResetHighlight();
    // Whether an anchor keeps the highlight off at the world point (a wheel's or a rail's square).
    bool AnchorsSuppressHighlight(Vector world) const;
    // The anchored rope nearest to the world point is highlighted.
    void HighlightNearest(Vector world);
    // Each anchor that holds a rope, in anchor-list order, with that rope.
    std::vector<RopeEntry> AnchoredRopes() const;

    // Hears every rope a pointer or a mechanism cut (the scene tells the tutorials).
    std::function<void(const Bungee& rope)> ropeCut;

private:
    const std::shared_ptr<RopeRegistry>& ropes;
    const std::vector<std::shared_ptr<Grab>>& anchors;
};

}  // namespace corvx
