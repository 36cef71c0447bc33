// The scene's side of the mechanisms that act on candy-like bodies: a rope that leaves a candy the
// ants carry where they hold it, bombs that explode on contact and throw bodies away, axes that break
// candies, bubbles that pop, and the short particle bursts these leave in the effect pools.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/MathHelper.h"
#include "game/CandyFlight.h"
#include "game/GameScene.h"
#include "game/SceneEffects.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"
#include "visual/Animation.h"
#include "visual/AnimationsPool.h"
#include "visual/particles/Particles.h"

namespace corvx {

namespace {

constexpr float BlastRadius = 600.0f;
constexpr float BlastStrength = 1800.0f;
constexpr float BombTouchDistance = 108.0f;
constexpr float BombPairDistance = 120.0f;
constexpr float AxeTouchDistance = 96.0f;
constexpr float BombSpikeSquare = 30.0f;

float Distance(Vector a, Vector b) {
    return std::hypot(a.X - b.X, a.Y - b.Y);
}

bool LiveBomb(const CandyContext& candy, const MechanismRegistry& mechanisms) {
    return candy.Bomb && !GameScene::BombDetonated(mechanisms, *candy.Bomb) &&
           candy.Lifecycle.Presence() == CandyPresence::Present && candy.WholeBody && candy.WholeBody->Point;
}

}  // namespace

// ---- particle bursts ----

std::shared_ptr<Particles> GameScene::SpawnParticleBurst(ParticleBurstKind kind, int count, float x, float y,
                                                         std::optional<float> angle, float speed,
                                                         bool invertWithGravity) {
    if (!effectsPool) return nullptr;
    auto system = Effects().CreateBurst(kind, angle.value_or(0), speed);
    if (!system) return nullptr;
    std::weak_ptr<AnimationsPool> pool = effectsPool;
    system->particlesFinished = [pool](Particles& finished) {
        if (const auto owner = pool.lock()) owner->ParticlesFinished(&finished);
    };
    if (angle && kind != ParticleBurstKind::WingsBreak) system->angle = *angle;
    if (invertWithGravity && gravity->IsInverted()) {
        system->gravity.Y = -system->gravity.Y;
        system->angle = -system->angle;
    }
    system->x = x;
    system->y = y;
    for (int i = 0; i < count && system->AddParticle(); ++i) {
    }
    system->active = true;
    effectsPool->AddChild(system);
    particleBursts.push_back(system);
    return system;
}

void GameScene::RetireEmptyParticleBursts() {
    std::erase_if(particleBursts, [](const std::weak_ptr<Particles>& weak) {
        const auto system = weak.lock();
        if (!system) return true;
        // A burst emits all its particles at once; with no rate of its own it would stay active for
        // good and never tell the pool it has finished.
        if (system->active && system->emissionRate == 0 && system->particleCount == 0) {
            system->active = false;
            return true;
        }
        return false;
    });
}

void GameScene::SpawnBombDebrisAtXY(float x, float y) {
    SpawnParticleBurst(ParticleBurstKind::BombDebris, 7, x, y, std::nullopt, 0, true);
}

void GameScene::SpawnChainFlashLight(float x, float y, float angle) {
    SpawnParticleBurst(ParticleBurstKind::ChainFlashLight, 10, x, y, angle, 0, true);
}

void GameScene::SpawnChainCutDebris(float x, float y, float angle) {
    SpawnParticleBurst(ParticleBurstKind::ChainCutDebris, 2, x, y, angle, 0, true);
}

void GameScene::SpawnCandyBreakParticles(float x, float y) {
    auto system = SpawnParticleBurst(ParticleBurstKind::CandyBreak, 5, x, y, std::nullopt, 0, false);
    if (system && gravity->IsInverted()) {
        system->gravity.Y = ActivePhysicsConstants::UseMobilePhysicsModel() ? -1500.0f : -500.0f;
        system->angle = 90;
    }
    Effects().PlaySound("candy_break");
}

void GameScene::SpawnWingsBreak(float x, float y, float angle, float speed) {
    SpawnParticleBurst(ParticleBurstKind::WingsBreak, 3, x, y, angle, speed, false);
}

// ---- the ants' hold on the ropes and the conveyors' let-go ----

void GameScene::UpdateRopeWithAntCarryOverride(Bungee* rope, float delta) {
    if (!rope) return;
    const auto candy = rope->tail ? CandyForPointOrNull(rope->tail.get()) : nullptr;
    const bool carried = candy && candy->WholeBody && candy->WholeBody->Point == rope->tail &&
                         candy->Lifecycle.Attachments.AntCarrier;
    if (!carried) {
        rope->Update(delta * ropePhysicsSpeed);
        return;
    }
    const Vector kept = rope->tail->pos;
    rope->Update(delta * ropePhysicsSpeed);
    rope->tail->pos = kept;
}

void GameScene::DetachCandyFromConveyor(CandyContext* candy) {
    if (!candy) return;
    for (const auto& conveyor : mechanisms.InRole<ICandyConveyor>())
        conveyor->DetachCandyFromConveyor(context, *candy);
}

// ---- bombs ----

namespace {

std::vector<std::shared_ptr<CandyContext>> LiveBombs(
    const std::vector<std::shared_ptr<CandyContext>>& candies, const MechanismRegistry& mechanisms) {
    std::vector<std::shared_ptr<CandyContext>> bombs;
    for (const auto& candy : candies)
        if (LiveBomb(*candy, mechanisms)) bombs.push_back(candy);
    return bombs;
}

}  // namespace

bool GameScene::BombDetonated(const MechanismRegistry& registry, const ICandyBomb& bomb) {
    for (const auto& keeper : registry.InRole<IBombKeeper>())
        if (keeper->BombDetonated(bomb)) return true;
    return false;
}

void GameScene::DetonateBombsOnContact(float delta) {
    for (const auto& bomb : LiveBombs(sceneBodies.candies, mechanisms)) {
        if (BombDetonated(mechanisms, *bomb->Bomb)) continue;
        if (!DetonateOnTouchingBody(*bomb, delta)) DetonateOnTouchingBomb(*bomb, delta);
    }
}

bool GameScene::DetonateOnTouchingBody(CandyContext& bomb, float delta) {
    if (!bomb.WholeBody || !bomb.WholeBody->Point) return false;
    const Vector at = bomb.WholeBody->Point->pos;
    for (const auto& body : ActiveCandyBodies(PurposeHazardTouch)) {
        if (!body->Point || !body->Owner || body->Owner->Bomb) continue;
        if (Distance(body->Point->pos, at) > BombTouchDistance) continue;
        StopBodyAtImpact(*body->Point);
        BoomBoomBomb(bomb, delta);
        return true;
    }
    return false;
}

bool GameScene::DetonateOnTouchingBomb(CandyContext& bomb, float delta) {
    if (!bomb.WholeBody || !bomb.WholeBody->Point) return false;
    const Vector at = bomb.WholeBody->Point->pos;
    for (const auto& other : LiveBombs(sceneBodies.candies, mechanisms)) {
        if (other.get() == &bomb) continue;
        if (Distance(other->WholeBody->Point->pos, at) > BombPairDistance) continue;
        BoomBoomBomb(bomb, delta);
        BoomBoomBomb(*other, delta);
        return true;
    }
    return false;
}

bool GameScene::SpikeEdgeCrossesBomb(Vector start, Vector end, Vector bombPoint) {
    const float half = BombSpikeSquare / 2;
    return MathHelper::LineInRect(start.X, start.Y, end.X, end.Y, bombPoint.X - half, bombPoint.Y - half,
                                  BombSpikeSquare, BombSpikeSquare);
}

void GameScene::DetonateBombsTouchedBySpike(const std::array<std::pair<Vector, Vector>, 2>& edges,
                                            float delta) {
    for (const auto& bomb : LiveBombs(sceneBodies.candies, mechanisms)) {
        const Vector at = bomb->WholeBody->Point->pos;
        if (SpikeEdgeCrossesBomb(edges[0].first, edges[0].second, at) ||
            SpikeEdgeCrossesBomb(edges[1].first, edges[1].second, at))
            BoomBoomBomb(*bomb, delta);
    }
}

void GameScene::StopBodyAtImpact(ConstrainedPoint& point) {
    point.v = {0, 0};
    point.a = {0, 0};
    point.posDelta = {0, 0};
    point.prevPos = point.pos;
}

Vector GameScene::BlastImpulseFor(Vector offset) {
    const float d = std::hypot(offset.X, offset.Y);
    // Only a body strictly inside the blast and not at its very centre is pushed, and always away: the
    // factor is positive there, and no division by a zero distance happens.
    if (!(d > 0) || d >= BlastRadius) return {0, 0};
    const float factor = (BlastRadius - d) / BlastRadius * BlastStrength / d;
    return {offset.X * factor, offset.Y * factor};
}

void GameScene::BoomBoomBomb(CandyContext& bomb, float delta) {
    if (!bomb.Bomb || BombDetonated(mechanisms, *bomb.Bomb) || !bomb.WholeBody || !bomb.WholeBody->Point)
        return;
    for (const auto& keeper : mechanisms.InRole<IBombKeeper>()) keeper->MarkBombDetonated(*bomb.Bomb);
    const Vector at = bomb.WholeBody->Point->pos;
    if (effectsPool) Effects().SpawnExplosion(*effectsPool, at);
    Effects().PlaySound("explosion");
    ApplyBlastAt(at.X, at.Y, delta, bomb);
    ReleaseRopesForBody(*bomb.WholeBody);
    ExhaustBoundRocket(bomb);
    std::weak_ptr<CandyContext> weak;
    for (const auto& candy : sceneBodies.candies)
        if (candy.get() == &bomb) weak = candy;
    dispatcher->CallObjectSelectorParamafterDelay(
        [this](const DelayedDispatcher::DispatchParam& param) {
            Selector_bombDebris(std::any_cast<std::weak_ptr<CandyContext>>(param));
        },
        weak, 0.1f);
}

void GameScene::ApplyBlastAt(float x, float y, float delta, const CandyContext& bomb) {
    for (const auto& body : ActiveCandyBodies(PurposeBombBlast)) {
        const CandyContext* owner = body->Owner;
        if (!owner || owner == &bomb || !body->Point) continue;
        if (owner->Bomb && BombDetonated(mechanisms, *owner->Bomb)) continue;
        if (owner->IsFlying()) continue;
        const Vector impulse = BlastImpulseFor({body->Point->pos.X - x, body->Point->pos.Y - y});
        if (impulse.X == 0 && impulse.Y == 0) continue;
        body->Point->ApplyImpulseDelta(impulse, delta);
    }
}

void GameScene::ExhaustBoundRocket(CandyContext& bomb) {
    const auto rocket = bomb.Lifecycle.Attachments.Rocket;
    if (rocket && bomb.Lifecycle.Attachments.TryReleaseRocket(rocket.get())) ExhaustRocket(*rocket);
}

void GameScene::Selector_bombDebris(const std::weak_ptr<CandyContext>& weak) {
    const auto bomb = weak.lock();
    if (!bomb || bomb->Lifecycle.Presence() != CandyPresence::Present || !bomb->WholeBody ||
        !bomb->WholeBody->Point)
        return;
    SpawnBombDebrisAtXY(bomb->WholeBody->Point->pos.X, bomb->WholeBody->Point->pos.Y);
    TryRetireCandyBody(bomb->WholeBody, CandyRemovalReason::Hazard);
}

// ---- axes ----

bool GameScene::BreakCandyTouchedByAxes() {
    for (const auto& axe : sceneBodies.candies) {
        if (!axe->Axe || axe->Lifecycle.Presence() != CandyPresence::Present || !axe->WholeBody ||
            !axe->WholeBody->Point)
            continue;
        const Vector at = axe->WholeBody->Point->pos;
        for (const auto& body : ActiveCandyBodies(PurposeHazardTouch)) {
            const CandyContext* owner = body->Owner;
            if (!owner || !body->Point || !owner->Capabilities ||
                !owner->Capabilities->CanBeBrokenByHazards || owner->Lifecycle.Attachments.InLantern)
                continue;
            if (Distance(body->Point->pos, at) > AxeTouchDistance) continue;
            if (breakCandyBody)
                breakCandyBody(body);
            else
                BreakCandyBody(body);
            return true;
        }
    }
    return false;
}

float GameScene::GetChainCutSwingAngleDegrees(const ConstrainedPoint* point) {
    if (!point || point->prevPos.X == MathHelper::VectUndefined.X) return -90.0f;
    return std::atan2(point->pos.Y - point->prevPos.Y, point->pos.X - point->prevPos.X) * 180.0f /
           std::numbers::pi_v<float>;
}

void GameScene::SpawnChainCutEffectAtXY(float x, float y, float angle) {
    if (effectsPool) Effects().SpawnChainCut(*effectsPool, {x, y});
    SpawnChainCutDebris(x, y, angle);
    SpawnChainFlashLight(x, y, angle);
    Effects().PlaySound("chain_cut");
}

// ---- bubbles: the bubble keepers burst them ----

void GameScene::PopCandyBubble(CandyBody* body) {
    if (!body || !body->Bubble) return;
    const Vector at =
        body->Visual ? Vector{body->Visual->x, body->Visual->y} : (body->Point ? body->Point->pos : Vector{});
    PopCandyBubbleAt(body, at.X, at.Y);
}

void GameScene::PopCandyBubbleAt(CandyBody* body, float x, float y) {
    if (!body || !body->Bubble) return;
    for (const auto& keeper : mechanisms.InRole<IBubbleKeeper>())
        if (keeper->PopCandyBubbleAt(context, *body, {x, y})) return;
}

void GameScene::PopBubbleAtXY(float x, float y) {
    for (const auto& keeper : mechanisms.InRole<IBubbleKeeper>()) {
        keeper->PopBubbleAt(context, {x, y});
        return;
    }
}

}  // namespace corvx
