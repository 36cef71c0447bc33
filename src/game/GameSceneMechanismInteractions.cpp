// The scene's side of the mechanisms that act on candy-like bodies: a rope that leaves a candy the
// ants carry where they hold it, bubbles that pop, and the short particle bursts (a bomb's debris, an
// axe's chain cut, a broken candy) these leave in the effect pools.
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

// ---- the ants' hold on the ropes and the conveyors' let-go ----

void GameScene::UpdateRopeWithAntCarryOverride(Bungee* rope, float delta) {
    if (!rope) return;
    const auto candy = rope->tail ? sceneBodies.CandyForPoint(rope->tail.get()) : nullptr;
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

// ---- an axe's chain cut ----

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
