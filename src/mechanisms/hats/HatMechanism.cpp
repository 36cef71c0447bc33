// The hats' part of the scene step: readiness, the catch and the teleport; and their drawing.
#include "mechanisms/hats/HatMechanism.h"

#include <cmath>
#include <optional>

#include "core/DelayedDispatcher.h"
#include "core/MathHelper.h"
#include "game/CandyBody.h"
#include "game/CandyCapabilities.h"
#include "game/CandyContext.h"
#include "game/CandyTransportSession.h"
#include "game/MechanismContext.h"
#include "game/MechanismRoles.h"
#include "game/SceneEffects.h"
#include "game/tutorials/TutorialEvent.h"
#include "mechanisms/hats/Sock.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/ConstrainedPoint.h"
#include "physics/Mover.h"
#include "presentation/SpecialEvents.h"

namespace corvx {

// Runs the hats once per step in a single phase and carries candies between hats of one group.
// StepHat moves a hat, tests the candies against its catch lines and hides a swallowed one under a
// transport session; the dispatcher later hands that session to Teleport, which places the candy
// at the exit. The state and timer on each hat decide when it may swallow again. Null hats are
// dropped on adding, so the loops use the pointers unchecked, and the order of adding decides
// which hat is the exit.
void HatMechanism::Add(std::shared_ptr<Sock> sock) {
    if (sock) hats.push_back(std::move(sock));
}

// The entry is excluded by identity, and list order decides the rest: with A, B and C in one
// group, A leads to B, while B and C both lead to A.
std::shared_ptr<Sock> HatMechanism::ExitFor(const Sock& entry) const {
    for (const auto& other : hats)
        if (other.get() != &entry && other->group == entry.group) return other;
    return nullptr;
}

void HatMechanism::Step(MechanismContext& context, MechanismPhase phase, float delta) {
    if (phase != MechanismPhase::AfterStars5) return;
    for (const auto& sock : hats) StepHat(context, sock, delta);
}

void HatMechanism::StepHat(MechanismContext& context, const std::shared_ptr<Sock>& sock, float delta) {
    const bool frozen = context.TimeFrozen();
    sock->GameObject::Update(frozen, delta);
    // Runs before the frozen return, so a hat on a path keeps its catch lines in place even while
    // time stands still.
    if (sock->mover) sock->UpdateRotation();
    if (frozen) return;
    // A hat that is not ready and has a zero timer stays as it is; its timer is started at the end
    // of a step with an empty opening.
    if (sock->readyTimer > 0 && Mover::MoveVariableToTarget(sock->readyTimer, 0, 1, delta))
        sock->state = Sock::Ready;
    const bool ready = sock->state == Sock::Ready;
    sock->UpdateRotation();
    const float half = ActivePhysicsConstants::SockCatchHalfSize();
    bool touched = false;
    for (const auto& body : context.ActiveCandyBodies(PurposeSock)) {
        if (!body->Point) continue;
        const auto owner = context.CandyForPoint(body->Point.get());
        if (!owner || !owner->Capabilities || !owner->Capabilities->CanEnterTransport) continue;
        ConstrainedPoint& point = *body->Point;
        // A candy rising through the opening (upward in the hat's frame) does not go in.
        const Vector moved =
            MathHelper::VectRotate(MathHelper::VectSub(point.pos, point.prevPos), -sock->angleRadians);
        if (moved.Y < 0) continue;
        if (!sock->CatchLinesTouch(point.pos, half)) continue;
        // Set before the readiness tests, so a candy that cannot be swallowed still counts as
        // being in the opening.
        touched = true;
        if (!ready || !owner->Lifecycle.CanEnterTransport()) continue;
        const auto exit = ExitFor(*sock);
        if (!exit) continue;
        const float speed = ExitSpeed(point.v);
        auto trip = CandyTransportSession::ForSock(owner, exit, speed);
        std::optional<CandyAttachmentSnapshot> detached;
        // A refused hide leaves both hats unchanged, which is why their states are set only after
        // it. On success it reports the attachments that are released below.
        if (!owner->Lifecycle.TryHide(trip, detached)) continue;
        // The exit is made unready in advance, so it does not at once swallow the candy that comes
        // out of it.
        exit->state = Sock::Used;
        exit->readyTimer = Sock::ReadyDelay;
        // No timer is started for this state; the hat begins to recover only after a step in which
        // nothing touches it.
        if (owner->IsFlying()) sock->state = Sock::Blocked;
        context.ReleaseRopesForPoint(&point);
        context.ReleaseTransportAttachments(detached.value_or(CandyAttachmentSnapshot{}), point);
        sock->PlayFlash();
        context.PlaySound(SpecialEvents::IsXmas() ? "teleport_xmas" : "teleport");
        context.FireTutorial(TutorialEvent::SockCatch, body.get());
        // The context is held by reference and must outlive the delay. The session travels as the
        // parameter, so it stays alive until the call.
        context.Dispatcher().CallObjectSelectorParamafterDelay(
            [&context](const DelayedDispatcher::DispatchParam& param) {
                if (const auto* record = std::any_cast<std::shared_ptr<CandyTransportSession>>(&param))
                    Teleport(context, *record);
            },
            trip, TeleportDelay);
        // A hat swallows at most one candy per step.
        break;
    }
    // Recovery waits for the opening to clear, but once the timer runs a new touch does not stop
    // it.
    if (!ready && !touched && sock->readyTimer == 0) sock->readyTimer = Sock::ReadyDelay;
}

float HatMechanism::ExitSpeed(Vector velocity) {
    // Only the length of the velocity matters: (300, 400) counts as 500, and the exit hat supplies
    // the direction.
    return ActivePhysicsConstants::SockSpeedKoeff() * MathHelper::VectLength(velocity) *
           ActivePhysicsConstants::SockTeleportSpeedMultiplier();
}

void HatMechanism::Teleport(MechanismContext& context, const std::shared_ptr<CandyTransportSession>& trip) {
    const auto exit = trip ? std::dynamic_pointer_cast<Sock>(trip->Sock) : nullptr;
    if (!exit) return;
    const auto candy = trip->Candy.lock();
    // A session that is no longer the candy's current one ends here, so a late call changes
    // nothing.
    if (!candy || !candy->Lifecycle.TryCompleteTransport(trip.get())) return;
    if (!candy->WholeBody || !candy->WholeBody->Point) return;
    exit->PlayFlash();
    ConstrainedPoint& p = *candy->WholeBody->Point;
    p.pos = exit->ExitPoint();
    p.v = MathHelper::VectMult(exit->ExitDirection(), trip->ExitSpeed);
    // The step is a sixtieth of a second: a velocity of (0, -600) gives (0, -10). Deriving the
    // previous position from it keeps the jump between hats from being read as speed.
    p.posDelta = MathHelper::VectDiv(p.v, 60.0f);
    p.prevPos = MathHelper::VectSub(p.pos, p.posDelta);
    if (const auto& rocket = candy->Lifecycle.Attachments.Rocket)
        for (const auto& owner : context.InRole<IRocketOwner>())
            owner->ShowRocketAfterTransport(*rocket, exit->rotation + 90.0f, p);
    p.disableGravity = candy->Lifecycle.IsGravitySuppressed();
}

void HatMechanism::DrawLayer(MechanismContext&, SceneDrawLayer layer) {
    if (layer != SceneDrawLayer::Objects15) return;
    for (const auto& sock : hats) sock->Draw();
}

void HatMechanism::OfferCarried(std::vector<std::shared_ptr<CarriedItem>>& items) const {
    items.insert(items.end(), hats.begin(), hats.end());
}

}  // namespace corvx
