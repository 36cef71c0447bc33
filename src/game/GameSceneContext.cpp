// The scene's answers to its mechanisms: each read and change of the mechanism context (the narrow view
// of the scene that MechanismContext.h declares) handed to the scene part that owns it. The context's
// code is the scene's, so it lives with the scene's files and MechanismContext.h stays below the scene.
#include "game/CandyTransportSession.h"
#include "game/GameScene.h"
#include "game/GameSceneLimits.h"
#include "game/MechanismContext.h"
#include "game/SceneEffects.h"
#include "graphics/Texture2D.h"
#include "physics/ConstrainedPoint.h"
#include "visual/AnimationsPool.h"
#include "visual/TileMap.h"

namespace corvx {

// Answers the mechanisms by reaching into the scene: reads return the scene's own lists and parts,
// or values worked out from them, and changes go to the part that owns the state. A few calls do
// more than forward: CompleteTransport ends a candy's trip and lets it out of its tube, AddCandy
// keeps the list within its limit, and LetHoldersGo refreshes the gravity flag once the holders
// are gone. Lists returned by reference are live, so a change made through the context shows in
// them at once.
const std::vector<std::shared_ptr<CandyContext>>& MechanismContext::Candies() const {
    return scene.Bodies().candies;
}
std::vector<std::shared_ptr<CandyBody>> MechanismContext::ActiveCandyBodies(
    std::optional<int> purpose) const {
    return scene.sceneBodies.ActiveBodies(purpose);
}
std::shared_ptr<CandyContext> MechanismContext::CandyForPoint(const ConstrainedPoint* point) const {
    return scene.sceneBodies.CandyForPoint(point);
}
std::shared_ptr<CandyBody> MechanismContext::CandyBodyForPoint(const ConstrainedPoint* point) const {
    return scene.sceneBodies.BodyForPoint(point);
}
std::shared_ptr<CandyContext> MechanismContext::CreateCandy(float x, float y,
                                                            std::optional<std::string> number) {
    return scene.CreateCandyContext(x, y, std::move(number));
}
// False means the candy was null or the list already holds MaxCandyBodies entries; the list is
// then unchanged. The limit counts candies in the list, not their active bodies. Adding may move
// the list's storage, so don't add while looping over Candies().
bool MechanismContext::AddCandy(std::shared_ptr<CandyContext> candy) {
    auto& candies = scene.Bodies().candies;
    if (!candy || candies.size() >= GameSceneLimits::MaxCandyBodies) return false;
    candies.push_back(std::move(candy));
    return true;
}
// Goes through the scene and not straight to SceneBodies, so that losing an edible candy breaks
// the wings here as well.
bool MechanismContext::RetireCandyBody(const std::shared_ptr<CandyBody>& body, CandyRemovalReason reason) {
    return scene.TryRetireCandyBody(body, reason);
}
void MechanismContext::BreakCandyBody(const std::shared_ptr<CandyBody>& body) {
    scene.ending.BreakCandyBody(body);
}
// Ends a trip once: the lifecycle must accept this very session, otherwise nothing more happens.
// That check comes before the one for a body, so a candy without a whole body still has its trip
// completed but is not placed or thrown.
void MechanismContext::CompleteTransport(const std::shared_ptr<CandyTransportSession>& trip) {
    if (!trip) return;
    const auto candy = trip->Candy.lock();
    if (!candy || !candy->Lifecycle.TryCompleteTransport(trip.get())) return;
    if (!candy->WholeBody || !candy->WholeBody->Point) return;
    ConstrainedPoint& p = *candy->WholeBody->Point;
    // A reference, not a copy: the test further down sees the attachment as it stands after the
    // candy has been thrown out.
    const auto& rocket = candy->Lifecycle.Attachments.Rocket;
    // A bamboo tube lets its candy out itself; a teleport hat has placed it already.
    if (trip->Kind == CandyTransportSession::BambooTubeKind) {
        candy->RestoreLooks();
        if (trip->Tube) {
            if (scene.frontEffectsPool)
                trip->Tube->ThrowCandyOut(p, *scene.frontEffectsPool);
            else
                trip->Tube->ThrowCandyOut(p, scene);
        }
        if (candy->WholeBody->Visual) candy->WholeBody->Visual->PlayTimeline(2);
        // The candy's picture is turned back to 0 before the rocket is shown at the tube's exit
        // angle. The picture is Main when there is one, as with the turning by ropes.
        if (rocket && trip->Tube) {
            const auto& picture = candy->WholeBody->Main ? candy->WholeBody->Main : candy->WholeBody->Visual;
            if (picture) picture->rotation = 0;
            for (const auto& owner : InRole<IRocketOwner>())
                owner->ShowRocketAfterTransport(*rocket, trip->Tube->ExitAngle(), p);
        }
    }
    // Comes last and for either kind of trip, so it overwrites whatever the steps above left in
    // the flag.
    p.disableGravity = IsCandyGravitySuppressed(*candy);
}

RopeRegistry& MechanismContext::Ropes() {
    return *scene.ropes;
}
// The live list: AddAnchor and RemoveAnchor change it under a loop that is running over it.
// StepAnchors walks a copy for that reason.
const std::vector<std::shared_ptr<Grab>>& MechanismContext::Anchors() const {
    return scene.grabs;
}
void MechanismContext::AddAnchor(std::shared_ptr<Grab> anchor) {
    if (anchor) scene.grabs.push_back(std::move(anchor));
}
// Matches by address and removes each entry that holds this anchor. If the list was its last owner
// the anchor is destroyed here, so the caller's pointer must not be used afterwards.
void MechanismContext::RemoveAnchor(const Grab* anchor) {
    std::erase_if(scene.grabs, [anchor](const std::shared_ptr<Grab>& grab) { return grab.get() == anchor; });
}
const std::vector<std::shared_ptr<Star>>& MechanismContext::Stars() const {
    return scene.stars;
}
void MechanismContext::CutRope(const RopeEntry& entry, int segment, bool immediate) {
    scene.cutting.CutSegment(entry, segment, immediate);
}

ISceneEffects& MechanismContext::Effects() {
    return scene.Effects();
}
void MechanismContext::PlaySound(std::string_view name) {
    Effects().PlaySound(name);
}
void MechanismContext::SpawnChainCutEffectAt(Vector at, const ConstrainedPoint* swinging) {
    scene.bursts.ChainCut(scene.BurstSite(), at, SceneBursts::ChainCutSwingAngleDegrees(swinging));
}
void MechanismContext::SpawnBombDebrisAt(Vector at) {
    scene.bursts.BombDebris(scene.BurstSite(), at);
}
void MechanismContext::SpawnWingsBreakAt(Vector at, float angle, float speed) {
    scene.bursts.Spawn(scene.BurstSite(), ParticleBurstKind::WingsBreak, 3, at, angle, speed, false);
}
// The scene keeps ownership and the pointer may be null. CompleteTransport tests the front pool in
// the same way before using it.
AnimationsPool* MechanismContext::EffectsPool() {
    return scene.effectsPool.get();
}
AnimationsPool* MechanismContext::FrontEffectsPool() {
    return scene.frontEffectsPool.get();
}
const LevelTextureSource& MechanismContext::Textures() const {
    return scene.textures;
}

Camera2D& MechanismContext::Camera() {
    return *scene.CameraState().camera;
}
IGravityState& MechanismContext::Gravity() {
    return *scene.gravity;
}
DelayedDispatcher& MechanismContext::Dispatcher() {
    return *scene.dispatcher;
}
bool MechanismContext::TimeFrozen() const {
    return scene.timeFrozen;
}
// StepAnchors reads the flag anew for each anchor, so a change made during an anchor's update
// already reaches the anchors after it in the same step.
void MechanismContext::SetTimeFrozen(bool frozen) {
    scene.timeFrozen = frozen;
}
bool MechanismContext::CameraPanning() const {
    return scene.sceneCamera.cameraPanning;
}

// Has no flag of its own: it is the opposite of the scene's rule for visual-only pointer input, so
// changing that rule changes this answer too.
bool MechanismContext::Playing() const {
    return !scene.AcceptsVisualOnlyPointerInput();
}
void MechanismContext::TintBackground(RGBAColor tint) {
    scene.backgroundTint = tint;
}
// The size of the whole texture, even when it has quads and the background tile shows just the
// first one. Without a texture the result is a default Vector.
Vector MechanismContext::BackgroundTileSize() const {
    const Texture2D* texture = scene.backgroundTexture.get();
    return texture ? Vector{static_cast<float>(texture->width), static_cast<float>(texture->height)}
                   : Vector{};
}
Vector MechanismContext::BackgroundCorner() const {
    return scene.background ? Vector{scene.background->x, scene.background->y} : Vector{};
}
bool MechanismContext::CanTriggerOutcome() const {
    return scene.Outcome().levelFlow.CanTriggerOutcome();
}
void MechanismContext::LoseLevel() {
    scene.ending.GameLost();
}
void MechanismContext::ScheduleLoss(float delay) {
    scene.ending.ScheduleGameLost(delay);
}
const std::vector<std::shared_ptr<TargetContext>>& MechanismContext::Targets() const {
    return scene.targets;
}
void MechanismContext::SetTargetSleepOverlay(TargetContext& target, bool visible) {
    SceneMonsters::SetSleepOverlay(target, visible);
}
Vector MechanismContext::MapSize() const {
    return {scene.level.mapWidth, scene.level.mapHeight};
}
// Carries the map's origin, which MapSize leaves out. With an origin X of 100 and a width of 320
// the right edge is at 420, not 320.
Rectangle MechanismContext::MapRectangle() const {
    return {scene.level.mapOriginX, scene.level.mapOriginY, scene.level.mapWidth, scene.level.mapHeight};
}
bool MechanismContext::PointOutOfScreen(Vector world) const {
    return scene.level.PointOutOfScreen(world);
}

void MechanismContext::AddMechanism(std::shared_ptr<ILevelMechanism> mechanism) {
    scene.AddMechanism(std::move(mechanism));
}
// Does nothing when the factory has no maker for the role or the maker is empty. It doesn't look
// for an existing keeper, so each call with a usable maker runs it again.
void MechanismContext::MakeKeeper(std::type_index role) {
    if (const LevelObjectFactory::KeeperMaker* make = scene.Factory().KeeperFor(role); make && *make)
        (*make)(*this);
}
const MechanismRegistry& MechanismContext::Mechanisms() const {
    return scene.Mechanisms();
}

void MechanismContext::FireTutorial(TutorialEvent event, const CandyBody* body) {
    scene.FireTutorial(event, body);
}
// The loaded level's name wins; the level's own name is the fallback, and the result is empty when
// neither is set.
std::string MechanismContext::LevelFileName() const {
    return scene.Outcome().loadedLevelName.empty() ? scene.level.name.value_or("")
                                                   : scene.Outcome().loadedLevelName;
}

int32_t MechanismContext::PackIndex() const {
    return scene.packIndex;
}

void MechanismContext::ReleaseRopesForPoint(const ConstrainedPoint* point) {
    SceneBodies::ReleaseRopesForPoint(scene.ropes.get(), point);
}
// Unlike the scene's function of the same name, this one also refreshes the gravity flag, whatever
// the reason for letting go. The order matters: the lifecycle is asked after the holders have
// gone.
void MechanismContext::LetHoldersGo(const CandyAttachmentSnapshot& detached, ConstrainedPoint& point,
                                    CandyLetGo why) {
    SceneBodies::LetHoldersGo(scene.mechanisms, *this, point, detached, why);
    if (const auto candy = CandyForPoint(&point))
        point.disableGravity = candy->Lifecycle.IsGravitySuppressed();
}
// Differs from the capture version below just in the reason passed on; the gravity flag is already
// handled by LetHoldersGo.
void MechanismContext::ReleaseTransportAttachments(const CandyAttachmentSnapshot& detached,
                                                   ConstrainedPoint& point) {
    LetHoldersGo(detached, point, CandyLetGo::EnteredTransport);
}
void MechanismContext::ReleaseCaptureAttachments(const CandyAttachmentSnapshot& detached,
                                                 ConstrainedPoint& point) {
    LetHoldersGo(detached, point, CandyLetGo::EnteredLantern);
}
// Uses the candy's own RestoreLooks, the same call CompleteTransport makes for a tube.
void MechanismContext::RestoreCandyProperties(CandyContext& candy) {
    candy.RestoreLooks();
}

}  // namespace corvx
