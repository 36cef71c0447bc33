// The scene's effects: the sounds and one-shot bursts the scene and its mechanisms spawn. The game
// screen hands the scene the Flash-XML effects when the game is put together; every operation has a
// harmless default (sounds go to the sound manager, bursts are not made), so a scene without them
// simply plays its sounds. `SceneBursts` keeps the level's particle bursts until they have played.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/ValueTypes.h"
#include "platform/ISoundInstance.h"

namespace corvx {

class Animation;
class AnimationsPool;
class BaseElement;
class ConstrainedPoint;
class Particles;

// The particle systems of the one-shot bursts.
enum class ParticleBurstKind { BombDebris, ChainFlashLight, ChainCutDebris, CandyBreak, WingsBreak };

// Effects and sounds the interactions spawn.
class ISceneEffects {
public:
    virtual ~ISceneEffects() = default;
    // A named sound; the sound manager checks "SOUND_ON" and blank names.
    virtual void PlaySound(std::string_view name);
    // A named sound the sound manager keeps track of (so that a pause can stop it).
    virtual void PlaySoundTracked(std::string_view name);
    // A looped, tracked sound (the wings' flap); none when nothing started.
    virtual std::shared_ptr<ISoundInstance> PlayLooped(std::string_view name);
    virtual void StopTracked(const std::shared_ptr<ISoundInstance>& sound);
    // The particle system of a burst, initialised with its image (and for wings with angle and speed);
    // none when it cannot be made.
    virtual std::shared_ptr<Particles> CreateBurst(ParticleBurstKind kind, float angle, float speed);
    // The one-shot Flash-XML effects, spawned into the effects pool.
    virtual void SpawnExplosion(BaseElement& effectsPool, Vector at);
    virtual void SpawnChainCut(BaseElement& effectsPool, Vector at);
    // The flapping wings, added as a child of the candy's visual; none when they cannot be made.
    virtual std::shared_ptr<Animation> CreateWings(BaseElement& visual);
};
// The stateless defaults, for a scene that was given no effects.
ISceneEffects& DefaultSceneEffects();

// The level's one-shot particle bursts (a bomb's debris, an axe's chain cut, a broken candy, a flying
// candy's broken wings): each is made by the effects, added to the effects pool and kept here until it
// has played.
class SceneBursts {
public:
    // Where a burst goes: the effects pool (none: no burst), what makes it, whether gravity is upside
    // down (a burst that follows gravity then falls upward).
    struct Site {
        std::shared_ptr<AnimationsPool> pool;
        ISceneEffects* effects = nullptr;
        bool gravityInverted = false;
    };

    // `count` particles of the kind at `at`, emitted at once; none when the effects make no system.
    std::shared_ptr<Particles> Spawn(const Site& site, ParticleBurstKind kind, int count, Vector at,
                                     std::optional<float> angle, float speed, bool invertWithGravity);
    // An exploded bomb's debris.
    void BombDebris(const Site& site, Vector at);
    // An axe's chain cut: the Flash-XML cut, its debris and flash light along the swing, its sound.
    void ChainCut(const Site& site, Vector at, float angle);
    // A broken candy's pieces and its sound.
    void CandyBreak(const Site& site, Vector at);
    // The direction in degrees of the point's last move; straight down (-90) before it has moved.
    static float ChainCutSwingAngleDegrees(const ConstrainedPoint* point);

    // A burst that emits nothing by itself and has no particles left is ended so that the pool drops
    // it; without this it would stay in the pool for the rest of the level.
    void RetireEmpty();
    void Clear() { bursts.clear(); }
    const std::vector<std::weak_ptr<Particles>>& Live() const { return bursts; }

private:
    std::vector<std::weak_ptr<Particles>> bursts;
};

}  // namespace corvx
