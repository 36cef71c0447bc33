// The scene's bodies: lookups over the active bodies of its candies, the candy pairs' collisions and the
// removal protocol.
#include "game/SceneBodies.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "core/LogOnce.h"
#include "core/ParsingHelpers.h"
#include "game/CandyBody.h"
#include "game/CandyCapabilities.h"
#include "game/CandyCollision.h"
#include "game/CandyContext.h"
#include "game/CandyDecisions.h"
#include "game/GameSceneLog.h"
#include "game/Grab.h"
#include "game/MechanismRegistry.h"
#include "game/RopeRegistry.h"
#include "game/SplitCandyState.h"
#include "levels/LevelElementLog.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"

namespace corvx {

// Only pumps and steam are ignored, and only by a whole body: a half, or any other purpose,
// answers false here, and TakesPart then goes by the role alone.
bool SceneBodies::FlyingCandyIgnores(const CandyBody& body, int purpose) {
    if (purpose != CandyPurpose::Pump && purpose != CandyPurpose::Steam) return false;
    return body.Role == CandyBody::WholeRole && body.Owner && body.Owner->IsFlying();
}

bool SceneBodies::IsHoveringFlyingCandy(const CandyBody& body) {
    return body.Role == CandyBody::WholeRole && body.Owner && body.Owner->Flight &&
           body.Owner->Flight->blocked;
}

// The tail's position is saved before the rope's update and put back after it, so the links settle
// against a tail that has not moved. Only the position is restored; whatever else the update
// changes on the tail stays changed.
void SceneBodies::StepRope(Bungee& rope, float delta) const {
    // A rope never integrates its tail, but its links pull on it.
    const std::shared_ptr<ConstrainedPoint> tail = rope.tail;
    const auto candy = tail ? CandyForPoint(tail.get()) : nullptr;
    // The tail must be the whole body's own point: CandyForPoint also finds a candy through its
    // split halves, and a half at the tail is not held in place by the ant carrier.
    const bool carried = candy && candy->WholeBody && candy->WholeBody->Point == tail &&
                         candy->Lifecycle.Attachments.AntCarrier;
    const bool kept = carried || HoveringFlyingCandyPoint(tail.get()) != nullptr;
    const Vector before = kept ? tail->pos : Vector{};
    rope.Update(delta);
    if (kept) tail->pos = before;
}

// This goes from a bare point to the candy, for callers such as StepRope that hold no body;
// IsHoveringFlyingCandy answers the same question from a body. A null point must leave early, or
// it would match a whole body that has no point.
const ConstrainedPoint* SceneBodies::HoveringFlyingCandyPoint(const ConstrainedPoint* point) const {
    if (!point) return nullptr;
    for (const auto& candy : candies)
        if (candy->WholeBody && candy->WholeBody->Point.get() == point && candy->Flight &&
            candy->Flight->blocked)
            return point;
    return nullptr;
}

void SceneBodies::ForEachActiveBody(std::optional<int> purpose, const BodyVisit& visit) const {
    // Read once: the list is not changed during a walk.
    const size_t count = candies.size();
    for (size_t i = 0; i < count; ++i) {
        for (const auto& body : candies[i]->Lifecycle.ActiveBodiesInPlace()) {
            if (purpose && !TakesPart(*body, *purpose)) continue;
            // A false answer leaves both loops at once, so the remaining candies are not visited
            // either.
            if (!visit(body)) return;
        }
    }
}

bool SceneBodies::TakesPart(const CandyBody& body, int purpose) {
    return CandyBodyEligibility::Allows(body.Role, purpose) && !FlyingCandyIgnores(body, purpose);
}

// The list holds its own shared pointers, so a caller can retire bodies while going through it,
// which a walk directly over the candies' active bodies would not allow for.
std::vector<std::shared_ptr<CandyBody>> SceneBodies::ActiveBodies(std::optional<int> purpose) const {
    // Asked several times a tick: one list, filled straight from the candies.
    std::vector<std::shared_ptr<CandyBody>> bodies;
    // Room for one body per candy and one more for the second half of a split candy; further
    // halves just make the vector grow.
    bodies.reserve(candies.size() + 1);
    for (const auto& candy : candies)
        for (const auto& body : candy->Lifecycle.ActiveBodiesInPlace())
            if (!purpose || TakesPart(*body, *purpose)) bodies.push_back(body);
    return bodies;
}

// The search does not ask whether a body is active, so a candy is still found by its point after
// removal. BodyForPoint is the lookup that skips inactive bodies.
std::shared_ptr<CandyContext> SceneBodies::CandyForPoint(const ConstrainedPoint* point) const {
    if (!point) return nullptr;
    for (const auto& candy : candies) {
        if (candy->WholeBody && candy->WholeBody->Point.get() == point) return candy;
        if (const auto& split = candy->Lifecycle.Split()) {
            // Either half may be absent or have no body, so both are checked before the point is
            // compared.
            for (const auto& half : {split->leftHalf, split->rightHalf})
                if (half && half->body && half->body->Point.get() == point) return candy;
        }
    }
    return nullptr;
}

std::shared_ptr<CandyBody> SceneBodies::BodyForPoint(const ConstrainedPoint* point) const {
    std::shared_ptr<CandyBody> found;
    if (!point) return found;
    ForEachActiveBody(std::nullopt, [&](const std::shared_ptr<CandyBody>& body) {
        // True means "go on" to ForEachActiveBody, so a mismatch continues the walk and the match
        // below ends it.
        if (body->Point.get() != point) return true;
        found = body;
        return false;
    });
    return found;
}

std::shared_ptr<ConstrainedPoint> SceneBodies::CameraFocusPoint() const {
    if (candies.empty()) return nullptr;
    const ActiveBodyRefs bodies = candies[0]->Lifecycle.ActiveBodiesInPlace();
    if (!bodies.empty()) return (*bodies.begin())->Point;
    // With no active body left, the camera keeps to the main candy's whole-body point, or gets
    // null when there is no whole body.
    return candies[0]->WholeBody ? candies[0]->WholeBody->Point : nullptr;
}

std::shared_ptr<CandyContext> SceneBodies::FindNumberedOrLast(std::string_view attribute,
                                                              const std::optional<std::string>& number,
                                                              bool quiet,
                                                              const pugi::xml_node& element) const {
    std::shared_ptr<CandyContext> last;
    for (const auto& candy : candies) {
        if (!candy->Numbered || candy->Numbered->NumberAttribute() != attribute) continue;
        // An empty number counts as no number: it is neither compared nor logged, and the last
        // body of the kind is returned.
        if (number && !number->empty() &&
            ParsingHelpers::EqualsIgnoreAsciiCase(candy->Numbered->Number(), *number))
            return candy;
        // Each body of the kind that does not match replaces the fallback. With bodies numbered 1,
        // 2 and 3, asking for 7 logs the miss and returns number 3.
        last = candy;
    }
    if (number && !number->empty() && !quiet)
        LevelElementLog::Write(
            GameSceneLog::Category, GameSceneLog::NumberedBodyUnmatched,
            LogOnce::File().empty() ? std::string_view("(unnamed level)") : LogOnce::File(), element,
            attribute, LevelAttributes::Quoted(*number));
    return last;
}

float SceneBodies::PairDistances::Get(int i, int j) const {
    // Both indices are checked against the stride, because a column beyond it would read from the
    // next row. A pair outside the table answers 0, the same as one never measured.
    return i < stride && j < stride ? distances[static_cast<size_t>(i * stride + j)] : 0.0f;
}

void SceneBodies::PairDistances::Set(int i, int j, float distance) {
    const int needed = std::max(i, j) + 1;
    if (needed > stride) {
        // Grown to the new list size, keeping every pair measured so far at its place.
        std::vector<float> grown(static_cast<size_t>(needed) * static_cast<size_t>(needed), 0.0f);
        // The row offset depends on the stride, so each entry has to move: going from stride 2 to
        // 4, pair (1, 0) moves from slot 2 to slot 4. A plain resize would mix up the pairs.
        for (int a = 0; a < stride; ++a)
            for (int b = 0; b < stride; ++b)
                grown[static_cast<size_t>(a * needed + b)] = distances[static_cast<size_t>(a * stride + b)];
        distances = std::move(grown);
        stride = needed;
    }
    distances[static_cast<size_t>(i * stride + j)] = distance;
}

// Each pair takes one of two paths. On the desktop model two plain candies are nudged apart while
// they approach each other; any other pair, and every pair on the mobile model, is handled as
// contact once closer than its pair distance. Positions are read through references, so later
// pairs see what earlier ones changed.
void SceneBodies::ResolveCollisions(float delta) {
    constexpr float nudgeDistance = 0.9f * 112.0f;
    const bool mobile = ActivePhysicsConstants::UseMobilePhysicsModel();
    const auto& candyPreset = *CandyCapabilities::Candy();
    // Who takes part, and which are plain candies, asked once a step rather than once a pair.
    struct Participant {
        // The place in `candies`, not in `present`, so the stored distances keep their pairs when
        // a candy stops or starts taking part.
        int index;
        const CandyContext* context;
        ConstrainedPoint* point;
        bool candy;
        bool inHand;
    };
    std::vector<Participant> present;
    present.reserve(candies.size());
    for (size_t i = 0; i < candies.size(); ++i) {
        const CandyContext* context = candies[i].get();
        // The lines below use the whole body and the capabilities unchecked, so ShouldParticipate
        // has to turn away a candy that lacks either.
        if (!CandyCollision::ShouldParticipate(context)) continue;
        present.push_back({static_cast<int>(i), context, context->WholeBody->Point.get(),
                           *context->Capabilities == candyPreset,
                           context->Lifecycle.Attachments.Hand != nullptr});
    }
    for (size_t p = 0; p < present.size(); ++p) {
        const Participant& first = present[p];
        ConstrainedPoint& a = *first.point;
        for (size_t q = p + 1; q < present.size(); ++q) {
            const Participant& second = present[q];
            // Two candies that are both in hands are left alone, and their stored distance is not
            // refreshed; one held candy still meets a free one.
            if (first.inHand && second.inHand) continue;
            ConstrainedPoint& b = *second.point;
            if (!mobile && first.candy && second.candy) {
                const float dx = a.pos.X - b.pos.X, dy = a.pos.Y - b.pos.Y;
                const float d = std::sqrt(dx * dx + dy * dy);
                const float previous = candyPairDistances.Get(first.index, second.index);
                // The limit is 100.8, and the pair must have come closer since its last
                // measurement: 98 after 105 is nudged, 98 after 98 is not. A pair never measured
                // reads 0, so its first step only records the distance.
                if (d <= nudgeDistance && d < previous) {
                    const Vector impulse = CandyCollision::HtmlNudgeImpulse(a, b);
                    a.ApplyImpulseDelta(impulse, delta);
                    b.ApplyImpulseDelta({-impulse.X, -impulse.Y}, delta);
                }
                // The distance is stored even when the pair is far apart or not nudged, since the
                // next step needs it to tell approach from retreat.
                candyPairDistances.Set(first.index, second.index, d);
                continue;
            }
            const float r = CandyCollision::PairDistance(*first.context, *second.context);
            const float dx = a.pos.X - b.pos.X, dy = a.pos.Y - b.pos.Y;
            // Squared distances are compared, so no square root is needed for pairs that do not
            // touch.
            if (dx * dx + dy * dy < r * r) CandyCollision::HandleCandyIntersection(a, b, r);
        }
    }
}

// The removal is committed before anything is released, so a second call for the same body stops
// at the commit and neither cuts ropes nor notifies holders again.
bool SceneBodies::TryRetire(const std::shared_ptr<CandyBody>& body, CandyRemovalReason reason,
                            RopeRegistry* ropes, const MechanismRegistry& mechanisms,
                            MechanismContext& context) {
    if (!body || !body->Owner) return false;
    std::optional<CandyAttachmentSnapshot> snapshot;
    if (!TryCommitRemoval(*body, reason, snapshot)) return false;
    ReleaseOwnership(*body, reason, snapshot, ropes, mechanisms, context);
    // Losing an edible candy breaks every formation; off screen without feathers or sound.
    if (body->Owner && body->Owner->Capabilities && body->Owner->Capabilities->CanBeEaten)
        for (const auto& wings : mechanisms.InRole<IWingKeeper>())
            wings->BreakAllWings(context, reason != CandyRemovalReason::OffScreen);
    return true;
}

// A whole body is removed through its candy's lifecycle, which receives the snapshot to fill. A
// half is removed through its own split entry, and the snapshot stays empty.
bool SceneBodies::TryCommitRemoval(const CandyBody& body, CandyRemovalReason reason,
                                   std::optional<CandyAttachmentSnapshot>& snapshot) {
    snapshot.reset();
    if (!body.Owner) return false;
    CandyLifecycle& lifecycle = body.Owner->Lifecycle;
    if (body.Role == CandyBody::WholeRole) return lifecycle.TryRemove(reason, snapshot);
    const auto& split = lifecycle.Split();
    if (!split) return false;
    const auto& half = body.Role == CandyBody::LeftHalfRole ? split->leftHalf : split->rightHalf;
    // The body must be the very one the split holds on that side; a body that merely has the role
    // is refused.
    return half && half->body.get() == &body && half->TryRemove(reason);
}

void SceneBodies::ReleaseOwnership(const CandyBody& body, CandyRemovalReason reason,
                                   const std::optional<CandyAttachmentSnapshot>& snapshot,
                                   RopeRegistry* ropes, const MechanismRegistry& mechanisms,
                                   MechanismContext& context) {
    // All ropes are marked as cut before any constraint is detached, because the link number comes
    // from the rope's part count and RemovePart changes the rope.
    ReleaseRopesForBody(ropes, body);
    DetachRopeConstraintsForPoint(ropes, body.Point.get());
    const bool whole = body.Role == CandyBody::WholeRole;
    // A rope may still be tied to the whole body's point after the split, so losing a half frees
    // that point as well.
    if (!whole && body.Owner && body.Owner->WholeBody)
        DetachRopeConstraintsForPoint(ropes, body.Owner->WholeBody->Point.get());
    ReleaseBubbleForRemoval(mechanisms, context, const_cast<CandyBody&>(body), reason);
    // Holders are told only about a whole body; if no snapshot was taken, they get an empty one.
    if (whole && body.Point)
        LetHoldersGo(mechanisms, context, *body.Point, snapshot.value_or(CandyAttachmentSnapshot{}),
                     CandyLetGo::LeftPlay);
    if (body.Point) body.Point->disableGravity = false;
}

void SceneBodies::ReleaseBubbleForRemoval(const MechanismRegistry& mechanisms, MechanismContext& context,
                                          CandyBody& body, CandyRemovalReason reason) {
    // Keepers are asked in turn, and the first that answers true ends the search, so at most one
    // of them handles the bubble.
    if (!body.Bubble) return;
    for (const auto& keeper : mechanisms.InRole<IBubbleKeeper>())
        if (keeper->ReleaseBubbleForRemoval(context, body, reason)) return;
}

void SceneBodies::LetHoldersGo(const MechanismRegistry& mechanisms, MechanismContext& context,
                               ConstrainedPoint& point, const CandyAttachmentSnapshot& detached,
                               CandyLetGo why) {
    for (const auto& holder : mechanisms.InRole<ICandyHolder>())
        holder->LetGoOfCandy(context, point, detached, why);
}

void SceneBodies::ReleaseRopesForPoint(RopeRegistry* ropes, const ConstrainedPoint* point) {
    if (!point || !ropes) return;
    // The registry's own list is walked here, so OnRopeCut must not register or unregister ropes,
    // which would invalidate the loop.
    for (const RopeEntry& entry : ropes->Entries()) {
        const std::optional<int> link = entry.CutPartForCandy(point);
        if (!link || !entry.rope) continue;
        Bungee& rope = *entry.rope;
        // Only the first cut sets the link and starts the fade. A rope that is already cut keeps
        // both, and just its lower part is hidden, so the running fade does not start over.
        if (rope.cutIndex == -1) {
            rope.cutIndex = *link;
            rope.cutTime = Bungee::CutFadeTime;
            rope.removePending = true;
        } else {
            rope.lowerPartHidden = true;
        }
        // The anchor busts its spider, and a gun's cup falls off with the candy.
        if (entry.anchor) entry.anchor->OnRopeCut(true);
    }
}

void SceneBodies::ReleaseRopesForBody(RopeRegistry* ropes, const CandyBody& body) {
    ReleaseRopesForPoint(ropes, body.Point.get());
    if (body.Role != CandyBody::WholeRole && body.Owner && body.Owner->WholeBody)
        ReleaseRopesForPoint(ropes, body.Owner->WholeBody->Point.get());
}

void SceneBodies::DetachRopeConstraintsForPoint(RopeRegistry* ropes, const ConstrainedPoint* point) {
    if (!point || !ropes) return;
    // RemovePart changes the rope, not the registry, so the entries stay valid.
    for (const RopeEntry& entry : ropes->Entries()) {
        const std::optional<int> link = entry.CutPartForCandy(point);
        if (!link || !entry.rope) continue;
        const auto& parts = entry.rope->parts;
        const size_t i = static_cast<size_t>(*link);
        // Valid links run from 0 to the part count minus 2. A rope with a single part yields link
        // -1 for its tail and is passed over here.
        if (*link < 0 || i + 1 >= parts.size()) continue;
        // Link i is the constraint that part i + 1 holds to part i. It is checked first, so a link
        // that is already gone is not removed twice.
        if (parts[i + 1]->HasConstraintTo(parts[i].get())) entry.rope->RemovePart(*link);
    }
}

}  // namespace corvx
