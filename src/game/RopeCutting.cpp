// Cutting the level's ropes with a pointer, with what the anchors add to it.
#include "game/RopeCutting.h"

#include <algorithm>

#include "audio/SoundMgr.h"
#include "core/MathHelper.h"
#include "game/Grab.h"
#include "physics/Bungee.h"

namespace corvx {

namespace {

// The drawn curve must pass within this many world units of a click for click-to-cut.
constexpr float kNearestDrawnPointDistance = 60.0f;
constexpr float kWheelSquare = 220.0f;  // around an anchor with a wheel
constexpr float kRailSquare = 130.0f;   // around an anchor on a rail

bool InSquare(Vector point, Vector centre, float side) {
    const float half = side / 2;
    return point.X >= centre.X - half && point.X < centre.X + half && point.Y >= centre.Y - half &&
           point.Y < centre.Y + half;
}

bool PointerCanCut(const Bungee& rope) {
    // Chains and axe-only ropes are cut by the axes, never by a pointer.
    return rope.cutIndex == -1 && !rope.isChain && !rope.axeOnly;
}

const char* RopeCutSound(int stretchLevel) {
    switch (stretchLevel) {
        case 0:
            return "rope_bleak_1";
        case 1:
            return "rope_bleak_2";
        case 2:
            return "rope_bleak_3";
        default:
            return "rope_bleak_4";
    }
}

// The square no swipe may cut in.
std::optional<Rectangle> CutExclusionZoneOf(const RopeEntry& entry) {
    return entry.anchor ? entry.anchor->CutExclusionZone() : std::nullopt;
}

// The parts click-to-cut skips: those in the square round the anchor's wheel.
bool CutSearchSkipsPart(const RopeEntry& entry, Vector part) {
    return entry.anchor && entry.anchor->wheel && InSquare(part, entry.anchor->Position(), kWheelSquare);
}

}  // namespace

std::vector<RopeEntry> RopeCutting::OrderedForCutting() const {
    std::vector<RopeEntry> ordered;
    if (!ropes) return ordered;
    const auto& entries = ropes->Entries();
    ordered.reserve(entries.size());
    for (const RopeEntry& entry : entries)
        if (entry.anchor) ordered.push_back(entry);
    for (const RopeEntry& entry : entries)
        if (!entry.anchor) ordered.push_back(entry);
    return ordered;
}

int RopeCutting::CutAlong(Vector start, Vector end, bool immediate) {
    for (const RopeEntry& entry : OrderedForCutting()) {
        if (!entry.rope || !PointerCanCut(*entry.rope)) continue;
        const auto& parts = entry.rope->parts;
        const std::optional<Rectangle> exclusion = CutExclusionZoneOf(entry);
        for (size_t i = 0; i + 1 < parts.size(); ++i) {
            if (exclusion && MathHelper::LineInRect(start.X, start.Y, end.X, end.Y, exclusion->x,
                                                    exclusion->y, exclusion->w, exclusion->h))
                continue;
            const Vector a = parts[i]->pos;
            const Vector b = parts[i + 1]->pos;
            if (!MathHelper::LineInLine(start.X, start.Y, end.X, end.Y, a.X, a.Y, b.X, b.Y)) continue;
            CutSegment(entry, static_cast<int>(i), immediate);
            // One call cuts at most one rope: the first found in cutting order.
            return 1;
        }
    }
    return 0;
}

void RopeCutting::CutSegment(const RopeEntry& entry, int segment, bool immediate) {
    if (!entry.rope) return;
    Bungee& rope = *entry.rope;
    SoundMgr::PlaySoundTracked(RopeCutSound(rope.stretchLevel));
    rope.cutIndex = segment;
    rope.cutTime = Bungee::CutFadeTime;
    rope.removePending = true;
    if (immediate) {
        rope.cutTime = 0;
        rope.RemovePart(segment);
    }
    if (entry.anchor) entry.anchor->OnRopeCut(false);
    if (ropeCut) ropeCut(rope);
}

void RopeCutting::CutNearestHighlighted(Vector world) {
    Vector point;
    const std::optional<RopeEntry> entry = NearestDrawnRope(world, point);
    if (!entry || !entry->rope->highlighted) return;
    // The link nearest to the click is cut directly. A zero-length line at that point would count as
    // crossing every link it is collinear with (the crossing test deliberately treats parallel segments
    // that way) and could cut a link far from the click.
    if (const std::optional<int> segment = NearestLink(point, *entry)) CutSegment(*entry, *segment, false);
}

std::optional<RopeEntry> RopeCutting::NearestDrawnRope(Vector world, Vector& point) const {
    std::optional<RopeEntry> nearest;
    float best = kNearestDrawnPointDistance;
    for (const RopeEntry& entry : AnchoredRopes()) {
        const Bungee& rope = *entry.rope;
        const int count = std::min(rope.drawPtsCount, static_cast<int>(rope.drawPts.size())) & ~1;
        for (int i = 0; i < count; i += 2) {
            const Vector drawn{rope.drawPts[static_cast<size_t>(i)],
                               rope.drawPts[static_cast<size_t>(i) + 1]};
            const float d = MathHelper::VectDistance(world, drawn);
            // Strictly nearer: ties keep the earlier point.
            if (d >= best) continue;
            best = d;
            point = drawn;
            nearest = entry;
        }
    }
    return nearest;
}

std::optional<int> RopeCutting::NearestLink(Vector& point, const RopeEntry& entry) const {
    if (!entry.rope || entry.rope->cutIndex != -1) return std::nullopt;
    const auto& parts = entry.rope->parts;
    std::optional<int> chosen;
    float best = 2147483648.0f;
    // The tail point is never chosen: the link below it does not exist.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        const Vector at = parts[i]->pos;
        const float d = MathHelper::VectDistance(point, at);
        if (d >= best) continue;
        if (CutSearchSkipsPart(entry, at)) continue;
        best = d;
        chosen = static_cast<int>(i);
    }
    if (chosen) point = parts[static_cast<size_t>(*chosen)]->pos;
    return chosen;
}

void RopeCutting::ResetHighlight() {
    for (const RopeEntry& entry : AnchoredRopes())
        if (entry.rope->cutIndex == -1) entry.rope->highlighted = false;
}

bool RopeCutting::AnchorsSuppressHighlight(Vector world) const {
    for (const auto& grab : anchors) {
        if (!grab) continue;
        if (grab->wheel && InSquare(world, grab->Position(), kWheelSquare)) return true;
        if (grab->Rail() && InSquare(world, grab->Position(), kRailSquare)) return true;
    }
    return false;
}

void RopeCutting::HighlightNearest(Vector world) {
    Vector point;
    if (const std::optional<RopeEntry> entry = NearestDrawnRope(world, point))
        entry->rope->highlighted = true;
}

std::vector<RopeEntry> RopeCutting::AnchoredRopes() const {
    std::vector<RopeEntry> held;
    for (const auto& grab : anchors)
        if (grab && grab->Rope()) held.push_back(RopeEntry{grab->Rope(), grab});
    return held;
}

}  // namespace corvx
