// The scene's forwards to its bodies (SceneBodies): the lookups and the removal protocol; the off-screen
// test, the hand-offs to transports and lanterns and the candy's looks after a hand or a teleport.
#include "game/CandyCapabilities.h"
#include "game/CandyFlight.h"
#include "game/GameScene.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/ConstrainedPoint.h"
#include "visual/Animation.h"

namespace corvx {

// Hands questions and changes about candy bodies on to SceneBodies, giving its static functions
// the scene's ropes, mechanisms and context. Retiring a body goes further and may break wings as
// well. The two hand-offs to a transport or a lantern first let the holders go and then set the
// point's gravity flag from the candy's lifecycle. The off-screen test and the reset of a candy's
// pictures are worked out here.
std::vector<std::shared_ptr<CandyBody>> GameScene::ActiveCandyBodies() const {
    return sceneBodies.ActiveBodies();
}

std::vector<std::shared_ptr<CandyBody>> GameScene::ActiveCandyBodies(int purpose) const {
    return sceneBodies.ActiveBodies(purpose);
}

// Edges count as on screen. With a mapHeight of 1000 the mobile model accepts Y from -150 to 1300
// and the other one from -400 to 1400; the sideways margin of 2560 is the same in both. A NaN
// coordinate fails the comparisons and so counts as out of screen.
bool GameScene::PointOutOfScreen(Vector point) const {
    const bool mobile = ActivePhysicsConstants::UseMobilePhysicsModel();
    const float top = mobile ? 150.0f : 400.0f;
    const float bottom = mobile ? 300.0f : 400.0f;
    const bool onScreen = point.Y >= -top && point.Y <= mapHeight + bottom && point.X >= -2560.0f &&
                          point.X <= mapWidth + 2560.0f;
    return !onScreen;
}

// False means SceneBodies did not retire the body, and then no wings are touched. The wings come
// after a successful retirement, so a refused call has no side effect from this function.
bool GameScene::TryRetireCandyBody(const std::shared_ptr<CandyBody>& body, CandyRemovalReason reason) {
    if (!SceneBodies::TryRetire(body, reason, ropes.get(), mechanisms, context)) return false;
    // Losing an edible candy breaks every formation; off screen without feathers or sound.
    if (body->Owner && body->Owner->Capabilities && body->Owner->Capabilities->CanBeEaten)
        for (const auto& wings : mechanisms.InRole<IWingKeeper>())
            wings->BreakAllWings(context, reason != CandyRemovalReason::OffScreen);
    return true;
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

// The flag is read after the holders have let go, so it follows the lifecycle as they leave it. A
// point that belongs to no candy keeps the flag it had.
void GameScene::ReleaseTransportAttachments(const CandyAttachmentSnapshot& snapshot,
                                            ConstrainedPoint& point) {
    LetHoldersGo(point, snapshot, CandyLetGo::EnteredTransport);
    if (const auto candy = sceneBodies.CandyForPoint(&point))
        point.disableGravity = candy->Lifecycle.IsGravitySuppressed();
}

void GameScene::ReleaseLanternCaptureAttachments(const CandyAttachmentSnapshot& snapshot,
                                                 ConstrainedPoint& point) {
    LetHoldersGo(point, snapshot, CandyLetGo::EnteredLantern);
    if (const auto candy = sceneBodies.CandyForPoint(&point))
        point.disableGravity = candy->Lifecycle.IsGravitySuppressed();
}

// Each picture gets one scale for both axes, so an uneven stretch is lost too. The colour, alpha
// included, is reset on the whole body's Visual alone. A candy without that picture is left
// untouched.
void GameScene::RestoreCandyProperties(CandyContext& candy) {
    if (!candy.WholeBody || !candy.WholeBody->Visual) return;
    BaseElement& visual = *candy.WholeBody->Visual;
    visual.passTransformationsToChildren = false;
    const float scale = candy.HandCatchScale();
    for (const auto& picture : candy.HandCatchVisuals()) picture->scaleX = picture->scaleY = scale;
    visual.color = RGBAColor{1, 1, 1, 1};
}

}  // namespace corvx
