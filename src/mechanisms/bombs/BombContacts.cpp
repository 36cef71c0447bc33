/*
 * Decides each step which bombs go off and which body an axe breaks, working from distances
 * between body points. The bomb checks gather the live bombs, test them against bodies, other
 * bombs or hazard edges, and pass each hit to one explosion routine. That routine marks the bomb
 * through its keepers before anything else, and this shared mark is what stops a second explosion.
 * The blast, the sound and the release of ropes and rocket happen at once, while the debris and
 * the removal wait in the dispatcher.
 */
#include "mechanisms/bombs/BombContacts.h"

#include <cmath>
#include <memory>
#include <vector>

#include "core/DelayedDispatcher.h"
#include "core/MathHelper.h"
#include "game/CandyBody.h"
#include "game/CandyContext.h"
#include "game/CandyDecisions.h"
#include "game/CandyFlight.h"
#include "game/MechanismContext.h"
#include "game/MechanismRoles.h"
#include "game/SceneEffects.h"
#include "physics/ConstrainedPoint.h"
#include "visual/AnimationsPool.h"

namespace corvx {

namespace {

float Distance(Vector a, Vector b) {
    return std::hypot(a.X - b.X, a.Y - b.Y);
}

// Passing this test also means that the whole body and its point exist, which the loops over
// LiveBombs rely on when they read positions.
bool LiveBomb(const MechanismContext& context, const CandyContext& candy) {
    return candy.Bomb && !BombContacts::Detonated(context, *candy.Bomb) &&
           candy.Lifecycle.Presence() == CandyPresence::Present && candy.WholeBody && candy.WholeBody->Point;
}

// Returns a snapshot that keeps its bombs alive. A bomb in it may go off while a caller is still
// looping, so the detonated mark has to be checked again before acting.
std::vector<std::shared_ptr<CandyContext>> LiveBombs(const MechanismContext& context) {
    std::vector<std::shared_ptr<CandyContext>> bombs;
    for (const auto& candy : context.Candies())
        if (LiveBomb(context, *candy)) bombs.push_back(candy);
    return bombs;
}

// The delayed debris call of an exploded bomb: its debris, then its body leaves play.
void ScatterDebris(MechanismContext& context, const std::weak_ptr<CandyContext>& weak) {
    // The bomb may have left play during the delay, in which case nothing happens. The position is
    // read now, so the debris appears where the bomb has got to since the blast.
    const auto bomb = weak.lock();
    if (!bomb || bomb->Lifecycle.Presence() != CandyPresence::Present || !bomb->WholeBody ||
        !bomb->WholeBody->Point)
        return;
    context.SpawnBombDebrisAt(bomb->WholeBody->Point->pos);
    context.RetireCandyBody(bomb->WholeBody, CandyRemovalReason::Hazard);
}

}  // namespace

void BombContacts::Step(MechanismContext& context, float delta) {
    DetonateBombsOnContact(context, delta);
    BreakCandyTouchedByAxes(context);
}

// One keeper saying yes is enough; a bomb that no keeper knows counts as not detonated.
bool BombContacts::Detonated(const MechanismContext& context, const ICandyBomb& bomb) {
    for (const auto& keeper : context.InRole<IBombKeeper>())
        if (keeper->BombDetonated(bomb)) return true;
    return false;
}

void BombContacts::DetonateBombsOnContact(MechanismContext& context, float delta) {
    for (const auto& bomb : LiveBombs(context)) {
        // An earlier bomb in this loop may have set this one off as its pair.
        if (Detonated(context, *bomb->Bomb)) continue;
        // A touching body takes precedence; other bombs are checked only when there is none.
        if (!DetonateOnTouchingBody(context, *bomb, delta)) DetonateOnTouchingBomb(context, *bomb, delta);
    }
}

bool BombContacts::DetonateOnTouchingBody(MechanismContext& context, CandyContext& bomb, float delta) {
    if (!bomb.WholeBody || !bomb.WholeBody->Point) return false;
    const Vector at = bomb.WholeBody->Point->pos;
    for (const auto& body : context.ActiveCandyBodies(CandyPurpose::HazardTouch)) {
        // Bombs are left to the pair check, which has its own distance and sets off both.
        if (!body->Point || !body->Owner || body->Owner->Bomb) continue;
        if (Distance(body->Point->pos, at) > BombTouchDistance) continue;
        // Must come before the explosion, whose blast pushes this body too; stopping it afterwards
        // would act on the pushed motion.
        StopPointAtImpact(*body->Point);
        Explode(context, bomb, delta);
        return true;
    }
    return false;
}

// The first bomb's blast can still push the second, which is not marked yet. The second blast
// skips the first, which by then is.
bool BombContacts::DetonateOnTouchingBomb(MechanismContext& context, CandyContext& bomb, float delta) {
    if (!bomb.WholeBody || !bomb.WholeBody->Point) return false;
    const Vector at = bomb.WholeBody->Point->pos;
    for (const auto& other : LiveBombs(context)) {
        if (other.get() == &bomb) continue;
        if (Distance(other->WholeBody->Point->pos, at) > BombPairDistance) continue;
        Explode(context, bomb, delta);
        Explode(context, *other, delta);
        return true;
    }
    return false;
}

// The square reaches 15 units from the bomb's point on each side.
bool BombContacts::EdgeCrossesBomb(Vector start, Vector end, Vector bombPoint) {
    const float half = BombSpikeSquare / 2;
    return MathHelper::LineInRect(start.X, start.Y, end.X, end.Y, bombPoint.X - half, bombPoint.Y - half,
                                  BombSpikeSquare, BombSpikeSquare);
}

void BombContacts::DetonateBombsTouchedByEdges(MechanismContext& context, const Edges& edges, float delta) {
    for (const auto& bomb : LiveBombs(context)) {
        const Vector at = bomb->WholeBody->Point->pos;
        if (EdgeCrossesBomb(edges[0].first, edges[0].second, at) ||
            EdgeCrossesBomb(edges[1].first, edges[1].second, at))
            Explode(context, *bomb, delta);
    }
}

// The push falls evenly from nearly 1800 beside the centre to 0 at 600. For an offset of (300, 0)
// the factor is 0.5 * 1800 / 300 = 3, giving (900, 0).
Vector BombContacts::BlastImpulseFor(Vector offset) {
    const float d = std::hypot(offset.X, offset.Y);
    // Only a body strictly inside the blast and not at its very centre is pushed, and always away: the
    // factor is positive there, and no division by a zero distance happens.
    if (!(d > 0) || d >= BlastRadius) return {0, 0};
    const float factor = (BlastRadius - d) / BlastRadius * BlastStrength / d;
    return {offset.X * factor, offset.Y * factor};
}

void BombContacts::Explode(MechanismContext& context, CandyContext& bomb, float delta) {
    if (!bomb.Bomb || Detonated(context, *bomb.Bomb) || !bomb.WholeBody || !bomb.WholeBody->Point) return;
    // Marked before the effects and the blast, so that any check made during them already sees
    // this bomb as spent.
    for (const auto& keeper : context.InRole<IBombKeeper>()) keeper->MarkBombDetonated(*bomb.Bomb);
    const Vector at = bomb.WholeBody->Point->pos;
    if (AnimationsPool* pool = context.EffectsPool()) context.Effects().SpawnExplosion(*pool, at);
    context.Effects().PlaySound("explosion");
    ApplyBlastAt(context, at, delta, bomb);
    context.ReleaseRopesForPoint(bomb.WholeBody->Point.get());
    // Its rocket flies off on its own.
    const auto rocket = bomb.Lifecycle.Attachments.Rocket;
    if (rocket && bomb.Lifecycle.Attachments.TryReleaseRocket(rocket.get()))
        for (const auto& owner : context.InRole<IRocketOwner>()) owner->ExhaustRocket(*rocket);
    // The delayed call needs a weak pointer, but only a reference is at hand, so the owning entry
    // is looked up. If the bomb is not in the list the pointer stays empty and the call does
    // nothing.
    std::weak_ptr<CandyContext> weak;
    for (const auto& candy : context.Candies())
        if (candy.get() == &bomb) weak = candy;
    // Captured as a plain pointer, so the context must outlive the pending call.
    MechanismContext* scene = &context;
    context.Dispatcher().CallObjectSelectorParamafterDelay(
        [scene](const DelayedDispatcher::DispatchParam& param) {
            ScatterDebris(*scene, std::any_cast<std::weak_ptr<CandyContext>>(param));
        },
        weak, 0.1f);
}

// Leaves out the exploding bomb, bombs already spent and flying candies. Live bombs are pushed but
// not set off by the blast itself.
void BombContacts::ApplyBlastAt(MechanismContext& context, Vector at, float delta, const CandyContext& bomb) {
    for (const auto& body : context.ActiveCandyBodies(CandyPurpose::BombBlast)) {
        const CandyContext* owner = body->Owner;
        if (!owner || owner == &bomb || !body->Point) continue;
        if (owner->Bomb && Detonated(context, *owner->Bomb)) continue;
        if (owner->IsFlying()) continue;
        const Vector impulse = BlastImpulseFor({body->Point->pos.X - at.X, body->Point->pos.Y - at.Y});
        if (impulse.X == 0 && impulse.Y == 0) continue;
        body->Point->ApplyImpulseDelta(impulse, delta);
    }
}

// At most one body breaks per call. Returning at once also avoids walking on through lists that
// the break may have changed.
bool BombContacts::BreakCandyTouchedByAxes(MechanismContext& context) {
    for (const auto& axe : context.Candies()) {
        if (!axe->Axe || axe->Lifecycle.Presence() != CandyPresence::Present || !axe->WholeBody ||
            !axe->WholeBody->Point)
            continue;
        const Vector at = axe->WholeBody->Point->pos;
        for (const auto& body : context.ActiveCandyBodies(CandyPurpose::HazardTouch)) {
            // The axe's own body is not excluded by identity, though it lies at distance zero; the
            // capability test has to keep it out.
            const CandyContext* owner = body->Owner;
            if (!owner || !body->Point || !owner->Capabilities ||
                !owner->Capabilities->CanBeBrokenByHazards || owner->Lifecycle.Attachments.InLantern)
                continue;
            if (Distance(body->Point->pos, at) > AxeTouchDistance) continue;
            context.BreakCandyBody(body);
            return true;
        }
    }
    return false;
}

}  // namespace corvx
