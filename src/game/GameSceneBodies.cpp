// The scene's forwards to its bodies (SceneBodies): the lookups and the removal protocol; the off-screen
// test, the hand-offs to transports and lanterns and the candy's looks after a hand or a teleport.
#include "game/CandyCapabilities.h"
#include "game/CandyFlight.h"
#include "game/GameScene.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/ConstrainedPoint.h"
#include "visual/Animation.h"

namespace corvx {

bool GameScene::FlyingCandyIgnores(const CandyBody& body, int purpose) {
    return SceneBodies::FlyingCandyIgnores(body, purpose);
}

void GameScene::ForEachActiveCandyBody(
    std::optional<int> purpose, const std::function<bool(const std::shared_ptr<CandyBody>&)>& visit) const {
    sceneBodies.ForEachActiveBody(purpose, visit);
}

std::vector<std::shared_ptr<CandyBody>> GameScene::ActiveCandyBodies() const {
    return sceneBodies.ActiveBodies();
}

std::vector<std::shared_ptr<CandyBody>> GameScene::ActiveCandyBodies(int purpose) const {
    return sceneBodies.ActiveBodies(purpose);
}

std::shared_ptr<CandyContext> GameScene::CandyForPointOrNull(const ConstrainedPoint* point) const {
    return sceneBodies.CandyForPoint(point);
}

std::shared_ptr<CandyBody> GameScene::CandyBodyForPointOrNull(const ConstrainedPoint* point) const {
    return sceneBodies.BodyForPoint(point);
}

bool GameScene::PointOutOfScreen(Vector point) const {
    const bool mobile = ActivePhysicsConstants::UseMobilePhysicsModel();
    const float top = mobile ? 150.0f : 400.0f;
    const float bottom = mobile ? 300.0f : 400.0f;
    const bool onScreen = point.Y >= -top && point.Y <= mapHeight + bottom && point.X >= -2560.0f &&
                          point.X <= mapWidth + 2560.0f;
    return !onScreen;
}

bool GameScene::TryRetireCandyBody(const std::shared_ptr<CandyBody>& body, CandyRemovalReason reason) {
    if (!SceneBodies::TryRetire(body, reason, ropes.get(), mechanisms, context)) return false;
    // Losing an edible candy breaks every formation; off screen without feathers or sound.
    if (body->Owner && body->Owner->Capabilities && body->Owner->Capabilities->CanBeEaten)
        BreakAllFlyingCandyWings(reason != CandyRemovalReason::OffScreen);
    return true;
}

bool GameScene::TryCommitCandyRemoval(const CandyBody& body, CandyRemovalReason reason,
                                      std::optional<CandyAttachmentSnapshot>& snapshot) {
    return SceneBodies::TryCommitRemoval(body, reason, snapshot);
}

void GameScene::ReleaseRemovalOwnership(const CandyBody& body, CandyRemovalReason reason,
                                        const std::optional<CandyAttachmentSnapshot>& snapshot) {
    SceneBodies::ReleaseOwnership(body, reason, snapshot, ropes.get(), mechanisms, context);
}

void GameScene::ReleaseBubbleForRemoval(CandyBody& body, CandyRemovalReason reason) {
    SceneBodies::ReleaseBubbleForRemoval(mechanisms, context, body, reason);
}

void GameScene::ReleaseRopesForPoint(const ConstrainedPoint* point) {
    SceneBodies::ReleaseRopesForPoint(ropes.get(), point);
}

void GameScene::ReleaseRopesForBody(const CandyBody& body) {
    SceneBodies::ReleaseRopesForBody(ropes.get(), body);
}

void GameScene::DetachRopeConstraintsForPoint(const ConstrainedPoint* point) {
    SceneBodies::DetachRopeConstraintsForPoint(ropes.get(), point);
}

std::shared_ptr<CandyBody> GameScene::BodyCarryingRocket(const Rocket* rocket) const {
    return sceneBodies.BodyCarryingRocket(rocket);
}

std::shared_ptr<ConstrainedPoint> GameScene::CameraFocusPoint() const {
    return sceneBodies.CameraFocusPoint();
}

std::shared_ptr<CandyContext> GameScene::FindLightEmitterByNumber(
    const std::optional<std::string>& number) const {
    return sceneBodies.FindLightEmitterByNumber(number);
}

void GameScene::ResolveCandyCollisions(float delta) {
    sceneBodies.ResolveCollisions(delta);
}

void GameScene::LetHoldersGo(ConstrainedPoint& point, const CandyAttachmentSnapshot& detached,
                             CandyLetGo why) {
    SceneBodies::LetHoldersGo(mechanisms, context, point, detached, why);
}

void GameScene::ReleaseTransportAttachments(const CandyAttachmentSnapshot& snapshot,
                                            ConstrainedPoint& point) {
    LetHoldersGo(point, snapshot, CandyLetGo::EnteredTransport);
    if (const auto candy = CandyForPointOrNull(&point))
        point.disableGravity = candy->Lifecycle.IsGravitySuppressed();
}

void GameScene::ReleaseLanternCaptureAttachments(const CandyAttachmentSnapshot& snapshot,
                                                 ConstrainedPoint& point) {
    LetHoldersGo(point, snapshot, CandyLetGo::EnteredLantern);
    if (const auto candy = CandyForPointOrNull(&point))
        point.disableGravity = candy->Lifecycle.IsGravitySuppressed();
}

void GameScene::RestoreCandyProperties(CandyContext& candy) {
    if (!candy.WholeBody || !candy.WholeBody->Visual) return;
    BaseElement& visual = *candy.WholeBody->Visual;
    visual.passTransformationsToChildren = false;
    const float scale = candy.HandCatchScale();
    for (const auto& picture : candy.HandCatchVisuals()) picture->scaleX = picture->scaleY = scale;
    visual.color = RGBAColor{1, 1, 1, 1};
}

}  // namespace corvx
