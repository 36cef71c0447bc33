// Who holds a candy (a rocket, a hand, a mouse, snails, a lantern), making a holder let go, and bringing
// a candy back out of a bamboo tube (the teleport hats bring theirs out themselves). A candy has at most
// one holder that moves it: a holder is replaced only after the previous one let go through these helpers
// or the removal protocol.
#include <cmath>
#include <limits>
#include <numbers>

#include "core/MathHelper.h"
#include "game/CandyTransportSession.h"
#include "game/GameScene.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"
#include "physics/Mover.h"
#include "visual/AnimationsPool.h"
#include "visual/BaseElement.h"

namespace corvx {

bool GameScene::AnyCandyInLantern() const {
    for (const auto& candy : sceneBodies.candies)
        if (candy->Lifecycle.Attachments.InLantern) return true;
    return false;
}

// The rocket is matched by identity. A null rocket is turned away first, because the comparison
// would otherwise match the first candy that has no rocket at all.
std::shared_ptr<CandyContext> GameScene::RocketBoundCandy(const Rocket* rocket) const {
    if (!rocket) return nullptr;
    for (const auto& candy : sceneBodies.candies)
        if (candy->Lifecycle.Attachments.Rocket.get() == rocket) return candy;
    return nullptr;
}

// The first mouth that reports a point decides the answer, and null means that no mouth holds
// anything. The point is only borrowed from the mouth.
const ConstrainedPoint* GameScene::MouseCarriedPoint() const {
    for (const auto& mouth : mechanisms.InRole<ICandyMouth>())
        if (const ConstrainedPoint* carried = mouth->CarriedPoint()) return carried;
    return nullptr;
}

// A candy without a whole body is never the carried one. The test of the carried point matters
// too: without it, a body with no point would equal the null of an empty mouth.
bool GameScene::MouseCarries(const CandyContext& candy) const {
    const ConstrainedPoint* carried = MouseCarriedPoint();
    return carried && candy.WholeBody && candy.WholeBody->Point.get() == carried;
}

// The one rule for a candy point's disableGravity. The helpers here recompute the flag from it
// after a change of holder instead of just clearing it, since something else may still keep
// gravity off.
bool GameScene::IsCandyGravitySuppressed(const CandyContext& candy) const {
    return candy.Lifecycle.IsGravitySuppressed() || MouseCarries(candy);
}

int GameScene::ActiveSnailCountForPoint(const ConstrainedPoint* point) const {
    if (!point) return 0;
    int count = 0;
    for (const auto& keeper : mechanisms.InRole<ISnailKeeper>()) count += keeper->ActiveSnailCount(*point);
    return count;
}

// Does nothing unless this very point is the one being carried. Gravity is worked out after the
// drop because MouseCarries asks the mouths for their present state.
void GameScene::DropMouseCandyForPoint(ConstrainedPoint* point) {
    if (!point || MouseCarriedPoint() != point) return;
    for (const auto& mouth : mechanisms.InRole<ICandyMouth>()) mouth->DropCandy(context, *point);
    if (const auto candy = CandyForPointOrNull(point))
        point->disableGravity = IsCandyGravitySuppressed(*candy);
}

void GameScene::DetachSnailsForPoint(ConstrainedPoint* point) {
    if (!point) return;
    for (const auto& keeper : mechanisms.InRole<ISnailKeeper>()) keeper->DetachSnails(context, *point);
}

void GameScene::DetachHandsForPoint(ConstrainedPoint* point, bool bouncerHit) {
    if (!point) return;
    for (const auto& keeper : mechanisms.InRole<IHandKeeper>())
        keeper->DetachHandsForPoint(context, *point, bouncerHit);
}

void GameScene::ExhaustRocketForCandy(CandyContext& candy) {
    // A copy, not a reference: it keeps the rocket alive while the attachment that also points to
    // it is being released.
    const auto rocket = candy.Lifecycle.Attachments.Rocket;
    if (!rocket) return;
    ExhaustRocket(*rocket);
    candy.Lifecycle.Attachments.TryReleaseRocket(rocket.get());
    // Back to physics: without this the candy would keep floating with its gravity off.
    if (candy.WholeBody && candy.WholeBody->Point)
        candy.WholeBody->Point->disableGravity = IsCandyGravitySuppressed(candy);
}

// Ends a transport session once. The session refers to its candy weakly, so a candy that is gone
// by now simply ends the call.
void GameScene::Teleport(const std::shared_ptr<CandyTransportSession>& transport) {
    if (!transport) return;
    const auto candy = transport->Candy.lock();
    // When the lifecycle does not accept this session as complete, the candy is left untouched.
    // Completion comes before the body check, so a candy without a body still leaves its
    // transport.
    if (!candy || !candy->Lifecycle.TryCompleteTransport(transport.get())) return;
    if (!candy->WholeBody || !candy->WholeBody->Point) return;
    ConstrainedPoint& p = *candy->WholeBody->Point;
    const auto& rocket = candy->Lifecycle.Attachments.Rocket;
    // Only the bamboo tube needs the candy restored and thrown out here; for other kinds only the
    // completion and the gravity update are done.
    if (transport->Kind == CandyTransportSession::BambooTubeKind) {
        RestoreCandyProperties(*candy);
        if (transport->Tube) {
            if (frontEffectsPool)
                transport->Tube->ThrowCandyOut(p, *frontEffectsPool);
            else
                transport->Tube->ThrowCandyOut(p, *this);
        }
        if (candy->WholeBody->Visual) candy->WholeBody->Visual->PlayTimeline(2);
        if (rocket && transport->Tube) {
            const auto& picture = candy->WholeBody->Main ? candy->WholeBody->Main : candy->WholeBody->Visual;
            if (picture) picture->rotation = 0;
            for (const auto& owner : mechanisms.InRole<IRocketOwner>())
                owner->ShowRocketAfterTransport(*rocket, transport->Tube->ExitAngle(), p);
        }
    }
    p.disableGravity = IsCandyGravitySuppressed(*candy);
}

void GameScene::ExhaustRocket(Rocket& rocket) {
    for (const auto& owner : mechanisms.InRole<IRocketOwner>()) owner->ExhaustRocket(rocket);
}

// Returns the new turn offset, in degrees on top of rotationDegrees. A rope without an anchor or a
// last part has no direction, so the offset comes back unchanged.
float GameScene::AlignRocketAngleToRope(float rotationDegrees, float turnOffset, const Bungee& rope,
                                        float delta) {
    if (!rope.bungeeAnchor || rope.parts.empty() || !rope.parts.back()) return turnOffset;
    constexpr float degreesPerRadian = 180.0f / std::numbers::pi_v<float>;
    const Vector along = MathHelper::VectSub(rope.bungeeAnchor->pos, rope.parts.back()->pos);
    const float rotation = rotationDegrees / degreesPerRadian;
    float angle = MathHelper::AngleTo0_360(turnOffset);
    // The rocket stands across its rope, on whichever side is nearer to where it points now.
    const float across1 = NearestAngleTofrom(
        angle, (MathHelper::VectAngleNormalized(MathHelper::VectPerp(along)) - rotation) * degreesPerRadian);
    const float across2 = NearestAngleTofrom(
        angle, (MathHelper::VectAngleNormalized(MathHelper::VectRperp(along)) - rotation) * degreesPerRadian);
    // On a tie the second perpendicular wins, as the comparison is strict.
    const float target =
        MinAngleBetweenAandB(angle, across1) < MinAngleBetweenAandB(angle, across2) ? across1 : across2;
    Mover::MoveVariableToTarget(angle, target, 90.0f, delta);
    return angle;
}

}  // namespace corvx
