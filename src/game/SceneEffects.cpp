// The defaults of the scene's effects (sounds go to the sound manager, bursts are not made) and the
// level's particle bursts.
#include "game/SceneEffects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/SoundMgr.h"
#include "core/MathHelper.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/ConstrainedPoint.h"
#include "visual/AnimationsPool.h"
#include "visual/particles/Particles.h"

namespace corvx {

// Passes scene sounds to the sound manager and turns burst requests into particle systems that
// play in the effects pool. BombDebris, ChainCut and CandyBreak go through Spawn, which asks the
// site's effects for a system, sets it up, emits its particles and hands it to the pool. `bursts`
// holds only weak pointers, so an entry may outlive its system. RetireEmpty has to be called again
// and again while a level runs, to end spent systems and forget their entries.
void ISceneEffects::PlaySound(std::string_view name) {
    SoundMgr::PlaySound(name);
}
void ISceneEffects::PlaySoundTracked(std::string_view name) {
    SoundMgr::PlaySoundTracked(name);
}
std::shared_ptr<ISoundInstance> ISceneEffects::PlayLooped(std::string_view name) {
    return SoundMgr::PlaySoundLooped(name);
}
void ISceneEffects::StopTracked(const std::shared_ptr<ISoundInstance>& sound) {
    // Looped sounds are kept in the manager's loop list: stopped there, so that the list forgets it.
    SoundMgr::StopTrackedSound(SoundMgr::Shared()->loops, sound);
}
std::shared_ptr<Particles> ISceneEffects::CreateBurst(ParticleBurstKind, float, float) {
    return nullptr;
}
void ISceneEffects::SpawnExplosion(BaseElement&, Vector) {}
void ISceneEffects::SpawnChainCut(BaseElement&, Vector) {}
std::shared_ptr<Animation> ISceneEffects::CreateWings(BaseElement&) {
    return nullptr;
}

ISceneEffects& DefaultSceneEffects() {
    static ISceneEffects defaults;  // stateless
    return defaults;
}

std::shared_ptr<Particles> SceneBursts::Spawn(const Site& site, ParticleBurstKind kind, int count, Vector at,
                                              std::optional<float> angle, float speed,
                                              bool invertWithGravity) {
    if (!site.pool) return nullptr;
    // The 0 passed for a missing angle only fills the argument. The test of `angle` further down
    // still sees that none was given and leaves the system's own angle alone.
    auto system =
        (site.effects ? *site.effects : DefaultSceneEffects()).CreateBurst(kind, angle.value_or(0), speed);
    if (!system) return nullptr;
    // The system becomes a child of the pool, so a strong pointer in its callback would tie the
    // two into a cycle and neither would be freed.
    std::weak_ptr<AnimationsPool> pool = site.pool;
    system->particlesFinished = [pool](Particles& finished) {
        if (const auto owner = pool.lock()) owner->ParticlesFinished(&finished);
    };
    // Broken wings get their angle through CreateBurst, so it is not written over here.
    if (angle && kind != ParticleBurstKind::WingsBreak) system->angle = *angle;
    // Has to follow the angle above, which would otherwise undo the mirroring: an angle of 30
    // becomes -30 and the downward pull turns upward.
    if (invertWithGravity && site.gravityInverted) {
        system->gravity.Y = -system->gravity.Y;
        system->angle = -system->angle;
    }
    system->x = at.X;
    system->y = at.Y;
    // Stops early when the system takes no more particles, so a burst may hold fewer than `count`.
    for (int i = 0; i < count && system->AddParticle(); ++i) {
    }
    system->active = true;
    site.pool->AddChild(system);
    bursts.push_back(system);
    return system;
}

void SceneBursts::RetireEmpty() {
    // Two kinds of entry go: those whose system is gone, and those just ended here. A system with
    // an emission rate of its own is left alone and its entry stays until the system is gone.
    std::erase_if(bursts, [](const std::weak_ptr<Particles>& weak) {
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

// With no angle given the debris flies as its system is set up, mirrored when gravity is inverted.
void SceneBursts::BombDebris(const Site& site, Vector at) {
    Spawn(site, ParticleBurstKind::BombDebris, 7, at, std::nullopt, 0, true);
}

void SceneBursts::ChainCut(const Site& site, Vector at, float angle) {
    ISceneEffects& effects = site.effects ? *site.effects : DefaultSceneEffects();
    // Only the picture of the cut needs the pool. The sound below plays without one too.
    if (site.pool) effects.SpawnChainCut(*site.pool, at);
    Spawn(site, ParticleBurstKind::ChainCutDebris, 2, at, angle, 0, true);
    Spawn(site, ParticleBurstKind::ChainFlashLight, 10, at, angle, 0, true);
    effects.PlaySound("chain_cut");
}

void SceneBursts::CandyBreak(const Site& site, Vector at) {
    // Passes false for the inversion because upside-down gravity gets fixed values below instead
    // of a change of sign.
    auto system = Spawn(site, ParticleBurstKind::CandyBreak, 5, at, std::nullopt, 0, false);
    if (system && site.gravityInverted) {
        system->gravity.Y = ActivePhysicsConstants::UseMobilePhysicsModel() ? -1500.0f : -500.0f;
        system->angle = 90;
    }
    (site.effects ? *site.effects : DefaultSceneEffects()).PlaySound("candy_break");
}

// Only X is compared with the undefined marker, which stands for a point with no previous
// position. A move from (0, 0) to (10, 10) gives 45 degrees, and a point that stayed where it was
// gives 0, not -90.
float SceneBursts::ChainCutSwingAngleDegrees(const ConstrainedPoint* point) {
    if (!point || point->prevPos.X == MathHelper::VectUndefined.X) return -90.0f;
    return std::atan2(point->pos.Y - point->prevPos.Y, point->pos.X - point->prevPos.X) * 180.0f /
           std::numbers::pi_v<float>;
}

}  // namespace corvx
