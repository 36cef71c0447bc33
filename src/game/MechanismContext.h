// What a level mechanism may read and change of the scene it plays in: the candies and their
// attachments, the ropes and their anchors, effects and sounds, the camera, the level's gravity, the
// scene's delayed calls, the level's map and the other mechanisms. Mechanisms get this, never the
// whole GameScene; the scene makes one for itself and hands it to every loader, step, touch and draw.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/ValueTypes.h"
#include "game/CandyPresence.h"
#include "game/LevelTextureSource.h"
#include "game/MechanismRegistry.h"
#include "game/tutorials/TutorialEvent.h"

namespace corvx {

class AnimationsPool;
class Bungee;
class Camera2D;
class CandyBody;
class CandyContext;
class CandyTransportSession;
struct CandyAttachmentSnapshot;
class ConstrainedPoint;
struct CandyAttachmentSnapshot;
class DelayedDispatcher;
enum class CandyLetGo;
class IBouncerBody;
class ICandyBubble;
class GameScene;
class Grab;
class IGravityState;
class ISceneEffects;
class RopeRegistry;
class Star;
class TargetContext;
struct RopeEntry;

class MechanismContext {
public:
    // The scene outlives its context (it owns it).
    explicit MechanismContext(GameScene& scene) : scene(scene) {}

    // --- candies ---
    // Every candy-like object of the level; the first is the main candy.
    const std::vector<std::shared_ptr<CandyContext>>& Candies() const;
    // Active bodies of every candy in list order; with a purpose (CandyPurpose) only those that
    // may take part in it.
    std::vector<std::shared_ptr<CandyBody>> ActiveCandyBodies(
        std::optional<int> purpose = std::nullopt) const;
    std::shared_ptr<CandyContext> CandyForPoint(const ConstrainedPoint* point) const;
    std::shared_ptr<CandyBody> CandyBodyForPoint(const ConstrainedPoint* point) const;
    // A new candy-like object at the world point (bombs, axes, bulbs give no number).
    std::shared_ptr<CandyContext> CreateCandy(float x, float y, std::optional<std::string> number);
    // A candy-like object the mechanism built itself (a light bulb) joins the end of the candy list;
    // false (and left out) once the list holds GameSceneLimits::MaxCandyBodies.
    bool AddCandy(std::shared_ptr<CandyContext> candy);
    // The removal protocol: the body leaves play once, and everything that held it lets go.
    bool RetireCandyBody(const std::shared_ptr<CandyBody>& body, CandyRemovalReason reason);
    // A hazard destroyed the body: it leaves play and the level is lost a moment later.
    void BreakCandyBody(const std::shared_ptr<CandyBody>& body);
    // The trip ends: the candy is present again where its tube or hat lets it out.
    void CompleteTransport(const std::shared_ptr<CandyTransportSession>& trip);

    // --- ropes and anchors ---
    RopeRegistry& Ropes();
    const std::vector<std::shared_ptr<Grab>>& Anchors() const;
    // An anchor made during play (a ghost's) joins the end of the anchor list; RemoveAnchor takes it
    // out again (its rope is the caller's to let go).
    void AddAnchor(std::shared_ptr<Grab> anchor);
    void RemoveAnchor(const Grab* anchor);
    // Cuts the rope of `entry` at its link `segment`, as a swipe does.
    void CutRope(const RopeEntry& entry, int segment, bool immediate);
    // The stars still in play, in load order.
    const std::vector<std::shared_ptr<Star>>& Stars() const;

    // --- effects, sounds, pictures ---
    ISceneEffects& Effects();
    void PlaySound(std::string_view name);
    // An axe's chain cut at the world point: the cut effect, debris, flash and sound, thrown along the
    // motion of `swinging` (the axe's point).
    void SpawnChainCutEffectAt(Vector at, const ConstrainedPoint* swinging);
    // An exploded bomb's debris at the world point.
    void SpawnBombDebrisAt(Vector at);
    // Feathers of broken wings at the world point, flying off at `angle` degrees and `speed`.
    void SpawnWingsBreakAt(Vector at, float angle, float speed);
    // The pools one-shot effects play in, under and over the candies; none before the scene is built.
    AnimationsPool* EffectsPool();
    AnimationsPool* FrontEffectsPool();
    const LevelTextureSource& Textures() const;

    // --- camera, gravity, time ---
    Camera2D& Camera();
    IGravityState& Gravity();
    // The scene's own delayed calls, advanced by the scene step and emptied by a restart.
    DelayedDispatcher& Dispatcher();
    bool TimeFrozen() const;
    void SetTimeFrozen(bool frozen);
    // The level's opening camera pan runs (and is not yet near its end).
    bool CameraPanning() const;

    // --- the level ---
    // Whether the level has no outcome yet (pointers still play, not only draw).
    bool Playing() const;
    // The background pass (background, extension panels, what the mechanisms show on the background) is
    // drawn in `tint` from now on (opaque white: as the pictures are).
    void TintBackground(RGBAColor tint);
    // The size of the background's tile (its picture's, before the background's scale); none: (0, 0).
    Vector BackgroundTileSize() const;
    // The top-left of the background's first tile, in the background's own units (the frame draws the
    // BackgroundTile layer inside the background's scale); (0, 0) without a background.
    Vector BackgroundCorner() const;
    // The level may still be won or lost (no outcome yet, no restart dim coming up).
    bool CanTriggerOutcome() const;
    void LoseLevel();
    // The level is lost `delay` seconds from now, unless an outcome came first (at most one loss).
    void ScheduleLoss(float delay);
    // The monsters in load order (the first is the main one).
    const std::vector<std::shared_ptr<TargetContext>>& Targets() const;
    // Shows or hides a monster's sleep overlays (its "Z"s), which the scene then keeps moving.
    void SetTargetSleepOverlay(TargetContext& target, bool visible);
    Vector MapSize() const;  // world units
    // The map's rectangle in world units (its origin after the level's offsets).
    Rectangle MapRectangle() const;
    bool PointOutOfScreen(Vector world) const;

    // The level's pack (its anchors' colours).
    int32_t PackIndex() const;
    // The level file's name for log lines (the loaded document's, else the level's).
    std::string LevelFileName() const;
    // The level's tutorials hear that the event happened to the body (none: to no body in particular).
    void FireTutorial(TutorialEvent event, const CandyBody* body = nullptr);

    // --- the holders, through their roles (MechanismRoles.h; MechanismContextRoles.cpp) ---
    // Every hand keeper's hands holding the point let go of it; for a bouncer's hit, only those whose
    // catch is more than 0.1 s old.
    void HandKeepersLetGo(ConstrainedPoint* point, bool bouncerHit = false);
    // How many the snail keepers have clinging to the point, and making them let go.
    int SnailKeepersCount(const ConstrainedPoint* point) const;
    void SnailKeepersLetGo(ConstrainedPoint* point);
    // A candy mouth carrying the point drops it; the candy's gravity is set by what still holds it.
    void MouthsDrop(ConstrainedPoint* point);
    // A bubbled candy's bubble bursts (the candy falls again), where its picture is or at a world
    // point; the bubble keepers (MechanismRoles.h) burst it. Nothing for a body without a bubble.
    void PopCandyBubble(CandyBody* body);
    void PopCandyBubbleAt(CandyBody* body, Vector world);

    // --- hand-offs: a transport (a teleport hat, a bamboo tube) or a capture (a lantern) takes a candy ---
    // Every rope holding the point lets go.
    void ReleaseRopesForPoint(const ConstrainedPoint* point);
    // What a transport or a capture detached from the candy lets go (`detached` from its lifecycle): after
    // a transport the rocket and a capturing holder keep it; after a capture everything else lets go.
    void ReleaseTransportAttachments(const CandyAttachmentSnapshot& detached, ConstrainedPoint& point);
    void ReleaseCaptureAttachments(const CandyAttachmentSnapshot& detached, ConstrainedPoint& point);
    // The candy's wings break (the wing keepers, MechanismRoles.h), with feathers and sound.
    void WingKeepersBreak(CandyContext& candy);
    // The candy's pictures take their normal size again (what a hand does when it catches a candy).
    void RestoreCandyProperties(CandyContext& candy);
    // The candy conveyors (the ants) let go of the candy; a carried one drops.
    void DetachCandyFromConveyor(CandyContext& candy);

    // Whether the candy's gravity stays off: something holds it (a carrier, a rocket, a lantern, a mouth).
    bool IsCandyGravitySuppressed(const CandyContext& candy) const;
    // The point a candy mouth carries; none.
    const ConstrainedPoint* MouthCarriedPoint() const;

    // --- the other mechanisms ---
    void AddMechanism(std::shared_ptr<ILevelMechanism> mechanism);
    const MechanismRegistry& Mechanisms() const;
    template <class Role>
    std::vector<std::shared_ptr<Role>> InRole() const {
        return Mechanisms().template InRole<Role>();
    }
    // The level's first mechanism in the role; when there is none, the one the catalog's keeper maker
    // for the role makes now (LevelObjectFactory::RegisterKeeper); none without a maker.
    template <class Role>
    std::shared_ptr<Role> Keeper() {
        for (const auto& keeper : InRole<Role>()) return keeper;
        MakeKeeper(std::type_index(typeid(Role)));
        for (const auto& keeper : InRole<Role>()) return keeper;
        return nullptr;
    }
    void MakeKeeper(std::type_index role);

private:
    // Every candy holder hears that the candy at `point` is taken away; its gravity is then what still
    // holds it.
    void LetHoldersGo(const CandyAttachmentSnapshot& detached, ConstrainedPoint& point, CandyLetGo why);

    GameScene& scene;
};

}  // namespace corvx
