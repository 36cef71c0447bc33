// What the scene's mechanism interactions (ants, bombs, axes, bubbles, flying candies and the candy
// hand-offs) ask of the mechanisms and of the effects. The mechanisms implement these when the game is
// put together; every operation has a harmless default, so a level without a mechanism simply does
// nothing with it.
#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <utility>

#include "core/ValueTypes.h"
#include "game/MechanismLinks.h"
#include "game/MechanismRoles.h"
#include "platform/ISoundInstance.h"

namespace corvx {

class Animation;
class BaseElement;
class ConstrainedPoint;
class Particles;
class CandyTransportSession;

// A bouncer as the flying candies see it.
class IBouncerBody {
public:
    using Edge = std::pair<Vector, Vector>;
    virtual ~IBouncerBody() = default;
    virtual std::array<Edge, 2> CollisionEdges() const = 0;
    virtual float Rotation() const = 0;  // degrees
    // Its regular update once: frozen flag, element update, mover, rotation and its own timer.
    virtual void UpdateOnce(float delta, bool frozen) = 0;
};

// A group of spikes as the scene sees it: a hazard with edges (bombs crossing them go off) that a
// rotation button turns. The scene finds the spikes among its mechanisms by this role.
class ISpikesBody : public IEdgeHazard {
public:
    // The spikes that one rotation button turns together share this id.
    virtual int ToggleGroupId() const = 0;
    // Starts turning to the next angle (0.3 s per 90 degrees).
    virtual void RotateSpikes() = 0;
};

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

// Facts and operations of the mechanisms that hold or act on candies.
class ISceneMechanisms {
public:
    virtual ~ISceneMechanisms() = default;
    // Mice: the point the active mouse carries (none); it lets go and retreats.
    virtual const ConstrainedPoint* MouseCarriedPoint() const;
    virtual void ForceMouseDrop();
};

// The scene's mechanism ports; none means the defaults above.
struct SceneMechanismPorts {
    std::shared_ptr<ISceneEffects> effects;
    std::shared_ptr<ISceneMechanisms> mechanisms;
};

}  // namespace corvx
