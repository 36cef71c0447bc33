// The defaults of the scene's effects: sounds go to the sound manager, bursts are not made.
#include "game/SceneEffects.h"

#include "audio/SoundMgr.h"
#include "visual/particles/Particles.h"

namespace corvx {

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

}  // namespace corvx
