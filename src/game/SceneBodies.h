// The level's candy-like bodies as the scene keeps them: the candies (the first is the main candy),
// the halves of a split candy and the link rope between two candies, the candies driven by hand-offs,
// the last distances of candy pairs; the lookups over their active bodies and the removal protocol that
// retires a body once and lets go of everything that held it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "game/CandyAttachments.h"
#include "game/CandyPresence.h"
#include "game/MechanismLinks.h"
#include "game/MechanismRoles.h"

namespace corvx {

class Bungee;
class CandyBody;
class CandyContext;
class ConstrainedPoint;
class MechanismContext;
class MechanismRegistry;
class RopeRegistry;

class SceneBodies {
public:
    using BodyVisit = std::function<bool(const std::shared_ptr<CandyBody>&)>;

    // --- lookups ---
    // Walks the active bodies of every candy in list order (with a purpose only those that may take
    // part in it) until `visit` answers false; looks at no body after that.
    void ForEachActiveBody(std::optional<int> purpose, const BodyVisit& visit) const;
    std::vector<std::shared_ptr<CandyBody>> ActiveBodies(std::optional<int> purpose = std::nullopt) const;
    // The whole body of a flying candy takes no push from pumps or steam.
    static bool FlyingCandyIgnores(const CandyBody& body, int purpose);
    // The body may take part in the purpose: its role allows it and it is not a flying candy it ignores.
    static bool TakesPart(const CandyBody& body, int purpose);
    // A flying candy's whole body hovers while its formation is blocked: it neither falls nor is pulled
    // by its ropes.
    static bool IsHoveringFlyingCandy(const CandyBody& body);
    // The point when it is the whole-body point of a hovering flying candy; none.
    const ConstrainedPoint* HoveringFlyingCandyPoint(const ConstrainedPoint* point) const;
    // The candy whose whole body or either split half has the point (removed ones too); none.
    std::shared_ptr<CandyContext> CandyForPoint(const ConstrainedPoint* point) const;
    // The active body with the point; none.
    std::shared_ptr<CandyBody> BodyForPoint(const ConstrainedPoint* point) const;
    // The point of the first active body of the main candy, else its whole-body point; none without
    // candies.
    std::shared_ptr<ConstrainedPoint> CameraFocusPoint() const;
    // Among the numbered bodies of the kind `attribute` names (INumberedBody): the first whose number
    // matches ignoring case; for no number or no match the last of them (a number that matches nothing
    // is logged, naming the level file being read and `element`, the element that gives the number).
    std::shared_ptr<CandyContext> FindNumberedOrLast(std::string_view attribute,
                                                     const std::optional<std::string>& number,
                                                     bool quiet = false,
                                                     const pugi::xml_node& element = pugi::xml_node()) const;
    // One pass over all pairs of candies (delta in seconds): nudges on the desktop model, contact else.
    void ResolveCollisions(float delta);
    // One rope's physics for `delta` seconds (already scaled by the level's rope speed): a candy the ants
    // carry or a hovering flying candy keeps its place at the tail, which the links would pull.
    void StepRope(Bungee& rope, float delta) const;

    // --- the removal protocol ---
    // Commits the body's removal once, then lets go of everything that held it (ReleaseOwnership); an
    // edible candy's loss breaks every flying formation. False for a body that has no candy or was
    // removed before.
    static bool TryRetire(const std::shared_ptr<CandyBody>& body, CandyRemovalReason reason,
                          RopeRegistry* ropes, const MechanismRegistry& mechanisms,
                          MechanismContext& context);
    static bool TryCommitRemoval(const CandyBody& body, CandyRemovalReason reason,
                                 std::optional<CandyAttachmentSnapshot>& snapshot);
    // The ropes let go of the body (and of its whole body, for a half), its bubble bursts or lets go, the
    // candy holders let go of a whole body, and its point falls again.
    static void ReleaseOwnership(const CandyBody& body, CandyRemovalReason reason,
                                 const std::optional<CandyAttachmentSnapshot>& snapshot, RopeRegistry* ropes,
                                 const MechanismRegistry& mechanisms, MechanismContext& context);
    // Every rope hanging from the point is cut at that link (a second cut hides its lower part), and its
    // anchor hears it.
    static void ReleaseRopesForPoint(RopeRegistry* ropes, const ConstrainedPoint* point);
    static void ReleaseRopesForBody(RopeRegistry* ropes, const CandyBody& body);
    // The rope links that tie the point to the rope's part above it are removed.
    static void DetachRopeConstraintsForPoint(RopeRegistry* ropes, const ConstrainedPoint* point);
    // The body's bubble bursts or lets go as its bubble keeper decides. The roles are found in
    // `mechanisms` and hear `context`.
    static void ReleaseBubbleForRemoval(const MechanismRegistry& mechanisms, MechanismContext& context,
                                        CandyBody& body, CandyRemovalReason reason);
    // Every candy holder hears that the candy at `point` is taken away.
    static void LetHoldersGo(const MechanismRegistry& mechanisms, MechanismContext& context,
                             ConstrainedPoint& point, const CandyAttachmentSnapshot& detached,
                             CandyLetGo why);

    std::vector<std::shared_ptr<CandyContext>> candies;  // the first is the main candy
    std::shared_ptr<CandyBody> leftHalf, rightHalf;      // a split candy's halves while the level builds
    bool twoParts = false;                  // the level's candy starts as two halves (its settings say so)
    std::shared_ptr<Bungee> connectorRope;  // joins the first two candies
    std::vector<std::shared_ptr<CandyContext>> drivenCandies;
    // The last distance of each candy pair (list indices) for the desktop nudge: a flat table whose
    // stride is the most bodies the list has held, so a step looks a pair up without a search; 0 is a
    // pair never measured.
    struct PairDistances {
        float Get(int i, int j) const;
        void Set(int i, int j, float distance);
        bool Empty() const { return distances.empty(); }
        void Clear() {
            stride = 0;
            distances.clear();
        }

    private:
        int stride = 0;
        std::vector<float> distances;
    };
    PairDistances candyPairDistances;
};

}  // namespace corvx
