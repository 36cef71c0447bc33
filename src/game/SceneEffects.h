// The scene's effects: the sounds and one-shot bursts the scene and its mechanisms spawn. The game
// screen hands the scene the Flash-XML effects when the game is put together; every operation has a
// harmless default (sounds go to the sound manager, bursts are not made), so a scene without them
// simply plays its sounds.
#pragma once

#include <memory>
#include <string_view>

#include "core/ValueTypes.h"
#include "platform/ISoundInstance.h"

namespace corvx {

class Animation;
class BaseElement;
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

}  // namespace corvx
