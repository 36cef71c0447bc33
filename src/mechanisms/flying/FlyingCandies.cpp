// Flying candies: installing them, keeping formation, keeping them out of bouncers and breaking the
// wings.
#include "mechanisms/flying/FlyingCandies.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/MathHelper.h"
#include "game/CandyContext.h"
#include "game/CandyFlight.h"
#include "game/MechanismContext.h"
#include "game/RopeRegistry.h"
#include "game/SceneEffects.h"
#include "mechanisms/flying/FlyingCandyWings.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"
#include "visual/Animation.h"

namespace corvx {

namespace {

// Side of the upright square laid about a candy's centre to test for an edge. Half of it is 60,
// the same as the stand-off below, so a candy pushed off a level edge ends with that edge on the
// square's border.
constexpr float BouncerSquare = 120.0f;
constexpr float BouncerStandOff = 60.0f;

// The rectangle is passed as a corner and a size: a centre at (200, 300) gives the corner (140,
// 240) and 120 each way.
bool EdgeTouchesSquare(const IBouncerBody::Edge& edge, Vector centre) {
    const float half = BouncerSquare / 2;
    return MathHelper::LineInRect(edge.first.X, edge.first.Y, edge.second.X, edge.second.Y, centre.X - half,
                                  centre.Y - half, BouncerSquare, BouncerSquare);
}

Vector RotateDegrees(Vector v, float degrees) {
    return MathHelper::VectRotate(v, degrees * std::numbers::pi_v<float> / 180.0f);
}

bool Contains(const std::vector<std::shared_ptr<CandyContext>>& list, const CandyContext* candy) {
    return std::any_of(list.begin(), list.end(), [&](const auto& c) { return c.get() == candy; });
}

// Null bodies are dropped here, so the callers dereference each entry without a check.
std::vector<std::shared_ptr<IBouncerBody>> Bouncers(const MechanismContext& context) {
    std::vector<std::shared_ptr<IBouncerBody>> all;
    for (const auto& keeper : context.InRole<IBouncerKeeper>())
        for (auto& bouncer : keeper->BouncerBodies())
            if (bouncer) all.push_back(std::move(bouncer));
    return all;
}

// Takes the first candy in the context's order that can be eaten and is not itself driven, so no
// driven candy follows another. The result is null when there is none, and the caller then leaves
// the candy without a flight.
std::shared_ptr<CandyContext> LeaderFor(const MechanismContext& context, const CandyContext& candy,
                                        const std::vector<std::shared_ptr<CandyContext>>& driven) {
    for (const auto& other : context.Candies()) {
        if (other.get() == &candy || !other->Capabilities || !other->Capabilities->CanBeEaten) continue;
        if (Contains(driven, other.get())) continue;
        return other;
    }
    return nullptr;
}

// Tells whether moving `point` to `target` would pull a rope tied to it past its length plus a
// tenth. One rope over its reach is enough to refuse the move.
bool RopeWouldOverstretch(MechanismContext& context, Vector target, const ConstrainedPoint& point) {
    const float link = ActivePhysicsConstants::UseMobilePhysicsModel() ? 90.0f : 105.0f;
    for (const RopeEntry& entry : context.Ropes().Entries()) {
        const Bungee* rope = entry.rope.get();
        if (!entry.anchor || !rope || rope->cutIndex != -1 || rope->tail.get() != &point ||
            !rope->bungeeAnchor)
            continue;
        // The links are one fewer than the parts: five parts at 105 reach 4 * 105 * 1.1 = 462. The
        // count is made signed before the subtraction, as an unsigned zero would wrap round to a
        // huge reach.
        const float reach = static_cast<float>(static_cast<int>(rope->parts.size()) - 1) * link * 1.1f;
        if (MathHelper::VectDistance(rope->bungeeAnchor->pos, target) > reach) return true;
    }
    return false;
}

bool PointIntersectsBouncer(const std::vector<std::shared_ptr<IBouncerBody>>& bouncers, Vector point) {
    for (const auto& bouncer : bouncers) {
        const auto edges = bouncer->CollisionEdges();
        if (EdgeTouchesSquare(edges[0], point) || EdgeTouchesSquare(edges[1], point)) return true;
    }
    return false;
}

// Projects the point onto the edge and sets it 60 away from the nearest place, on the side the
// normal names. With an edge from (0, 0) to (100, 0), a point at (40, -30) and the normal (0, -1),
// t is 0.4, the nearest place (40, 0) and the result (40, -60).
void PushOffBouncerEdge(ConstrainedPoint& point, Vector start, Vector end, Vector normal) {
    const Vector ab = MathHelper::VectSub(end, start);
    const float along = MathHelper::VectDot(ab, MathHelper::VectSub(point.pos, start));
    const float lengthSq = MathHelper::VectDot(ab, ab);
    // A projection before the start, or past the end as checked below, leaves the point alone. An
    // edge without length is refused too, which keeps the division sound.
    if (along < 0 || lengthSq <= 0) return;
    const float t = along / lengthSq;
    if (t > 1) return;
    const Vector nearest = MathHelper::VectAdd(start, MathHelper::VectMult(ab, t));
    const Vector d = MathHelper::VectSub(point.pos, nearest);
    const float length = MathHelper::VectLength(d);
    // A point exactly on the edge gives no direction to push in and stays put. Written this way
    // round, the test also turns away a NaN length.
    if (!(length > 0)) return;
    // Only the size of each component comes from the point; the sign comes from the normal. A
    // point that has already crossed the edge is therefore brought back instead of being pushed
    // further through.
    Vector direction{std::fabs(d.X) / length, std::fabs(d.Y) / length};
    if (normal.X < 0) direction.X = -direction.X;
    if (normal.Y < 0) direction.Y = -direction.Y;
    point.pos = MathHelper::VectAdd(nearest, MathHelper::VectMult(direction, BouncerStandOff));
    // Both positions are set alike, so the jump does not remain as a difference between them.
    point.prevPos = point.pos;
}

}  // namespace

// Gives a flight to each driven candy that is whole, has a picture and a point, and finds a leader
// with a point; others are skipped. The mechanism is added only when at least one candy flies,
// otherwise the result is null.
std::shared_ptr<FlyingCandies> FlyingCandies::JoinLevel(
    MechanismContext& context, const std::vector<std::shared_ptr<CandyContext>>& driven) {
    bool anyFlies = false;
    for (const auto& candy : driven) {
        const auto leader = LeaderFor(context, *candy, driven);
        const auto& body = candy->WholeBody;
        if (!leader || candy->Lifecycle.Split() || !body || !body->Visual || !body->Point ||
            !leader->WholeBody || !leader->WholeBody->Point)
            continue;
        auto flight = std::make_shared<CandyFlight>();
        // Measured from leader to candy, as KeepFormation adds it back: a candy at (300, 200) and
        // a leader at (250, 260) give (50, -60).
        flight->offset = MathHelper::VectSub(body->Point->pos, leader->WholeBody->Point->pos);
        flight->wings = context.Effects().CreateWings(*body->Visual);
        if (!flight->wings) {
            const LevelTextureSource& textures = context.Textures();
            flight->wings =
                FlyingCandyWings::Create(*body->Visual, textures ? textures("obj_candy_orlenwy") : nullptr);
        }
        // The wings step in their own phase (FlyingCandyWings) so that they stop during a time freeze;
        // the candy's picture, whose child they are, must not step them a second time.
        if (flight->wings) flight->wings->updateable = false;
        flight->isFlying = true;
        flight->leader = leader;
        flight->flapSound = context.Effects().PlayLooped("synchro_idle");
        candy->Flight = std::move(flight);
        anyFlies = true;
    }
    if (!anyFlies) return nullptr;
    auto flying = std::make_shared<FlyingCandies>();
    context.AddMechanism(flying);
    return flying;
}

void FlyingCandies::Step(MechanismContext& context, MechanismPhase phase, float delta) {
    if (phase == MechanismPhase::AfterElements2)
        FlapWings(context, delta);
    else if (phase == MechanismPhase::BeforeRopes)
        KeepFormation(context);
    else if (phase == MechanismPhase::AfterStars7)
        PushOutOfBouncers(context, delta);
}

// Places each flying candy at its leader's point plus the offset. `blocked` is worked out afresh
// each step, while `needsResync` stays set until a step places the candy again.
void FlyingCandies::KeepFormation(MechanismContext& context) {
    const ConstrainedPoint* mouseCarried = context.MouthCarriedPoint();
    const auto bouncers = Bouncers(context);
    for (const auto& candy : context.Candies()) {
        CandyFlight* flight = candy->Flight.get();
        if (!flight || !flight->isFlying || !candy->WholeBody || !candy->WholeBody->Point) continue;
        ConstrainedPoint& p = *candy->WholeBody->Point;
        flight->blocked = false;
        if (candy->Lifecycle.Presence() != CandyPresence::Present) {
            flight->needsResync = true;
            continue;
        }
        const auto leader = flight->leader.lock();
        if (!leader || leader->Lifecycle.Presence() != CandyPresence::Present || !leader->WholeBody ||
            !leader->WholeBody->Point) {
            // There is no leader point to measure from here, so the old offset is kept.
            flight->blocked = flight->needsResync = true;
            continue;
        }
        const ConstrainedPoint& l = *leader->WholeBody->Point;
        if (leader->Lifecycle.Attachments.InLantern || (mouseCarried && mouseCarried == &l)) {
            flight->blocked = flight->needsResync = true;
            // Measured anew while the leader is held, so that the candy later goes on from where
            // it is instead of jumping back to its old place.
            flight->offset = MathHelper::VectSub(p.pos, l.pos);
            continue;
        }
        const Vector target = MathHelper::VectAdd(l.pos, flight->offset);
        if (RopeWouldOverstretch(context, target, p)) {
            flight->blocked = flight->needsResync = true;
            flight->offset = MathHelper::VectSub(p.pos, l.pos);
        } else if (PointIntersectsBouncer(bouncers, target)) {
            // The candy gives way without being blocked or marked for a resync, so its next free
            // placement leaves `prevPos` alone.
            flight->offset = MathHelper::VectSub(p.pos, l.pos);
        } else {
            if (flight->needsResync) {
                flight->needsResync = false;
                // After a pause the old previous position may lie far off. Setting it to the
                // target keeps that gap from counting as one step's movement; in ordinary steps it
                // is left as it was.
                p.prevPos = target;
            }
            p.pos = target;
        }
    }
}

void FlyingCandies::PushOutOfBouncers(MechanismContext& context, float delta) {
    const auto bouncers = Bouncers(context);
    for (const auto& candy : context.Candies()) {
        if (!candy->IsFlying() || candy->Lifecycle.Presence() != CandyPresence::Present ||
            !candy->WholeBody || !candy->WholeBody->Point)
            continue;
        ConstrainedPoint& p = *candy->WholeBody->Point;
        for (const auto& bouncer : bouncers) {
            // Kept on purpose: each flying candy runs the bouncer's regular update once more, so a level
            // with flying candies moves its bouncers faster (once more per flying candy and step). Levels
            // are tuned to this pace; do not "fix" it.
            bouncer->UpdateOnce(delta, context.TimeFrozen());
            // Read after the update above, so the test uses the edges where the bouncer now
            // stands. At most one edge pushes per bouncer, the first taking precedence, and the
            // next bouncer sees the point already moved.
            const auto edges = bouncer->CollisionEdges();
            if (EdgeTouchesSquare(edges[0], p.pos))
                PushOffBouncerEdge(p, edges[0].first, edges[0].second,
                                   RotateDegrees({0, -1}, bouncer->Rotation()));
            else if (EdgeTouchesSquare(edges[1], p.pos))
                PushOffBouncerEdge(p, edges[1].first, edges[1].second,
                                   RotateDegrees({0, 1}, bouncer->Rotation()));
        }
    }
}

void FlyingCandies::BreakAllWings(MechanismContext& context, bool withEffect) {
    // Copied: breaking plays effects that must not change the walk.
    const auto all = context.Candies();
    for (const auto& candy : all) BreakWings(context, *candy, withEffect);
}

// Nothing happens without a flight or when TryBreak refuses, so the sound and bursts follow only a
// successful break. The flight object itself stays with the candy.
void FlyingCandies::BreakWings(MechanismContext& context, CandyContext& candy, bool withEffect) {
    if (!candy.Flight || !candy.Flight->TryBreak()) return;
    CandyFlight& flight = *candy.Flight;
    if (flight.flapSound) context.Effects().StopTracked(flight.flapSound);
    flight.flapSound.reset();
    if (flight.wings) flight.wings->visible = false;
    const auto& body = candy.WholeBody;
    if (withEffect && body) {
        context.PlaySound("wings_bomb");
        if (body->Visual && body->Point) {
            const float x = body->Visual->x, y = body->Visual->y;
            // The horizontal speed sets the bursts' last argument, sign included: 50 gives 10. It
            // is read before the point may be stopped below. A picture at (200, 300) puts the
            // bursts at (155, 255) and (245, 255).
            const float s = body->Point->v.X / 5;
            context.SpawnWingsBreakAt({x - 45, y - 45}, -135, s);
            context.SpawnWingsBreakAt({x + 45, y - 45}, -45, s);
        }
    }
    // Done with or without the effect, but only for a candy attached to a rocket.
    if (candy.Lifecycle.Attachments.Rocket && body && body->Point) StopPointAtImpact(*body->Point);
}

void FlyingCandies::FlapWings(MechanismContext& context, float delta) {
    if (context.TimeFrozen()) return;
    for (const auto& candy : context.Candies())
        if (candy->IsFlying() && candy->Flight->wings) candy->Flight->wings->Update(delta);
}

// Clearing the handle makes a second call harmless and lets RestartFlapSounds see that the loop is
// gone.
void FlyingCandies::StopFlapSounds(MechanismContext& context) {
    for (const auto& candy : context.Candies()) {
        if (!candy->Flight || !candy->Flight->flapSound) continue;
        context.Effects().StopTracked(candy->Flight->flapSound);
        candy->Flight->flapSound.reset();
    }
}

// A candy that still holds a sound is passed over, so repeated calls do not lay one loop over
// another.
void FlyingCandies::RestartFlapSounds(MechanismContext& context) {
    for (const auto& candy : context.Candies())
        if (candy->IsFlying() && !candy->Flight->flapSound)
            candy->Flight->flapSound = context.Effects().PlayLooped("synchro_idle");
}

}  // namespace corvx
