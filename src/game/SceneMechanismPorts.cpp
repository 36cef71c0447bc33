// The defaults of the scene's mechanism ports: sounds go to the sound manager, and a mechanism that is
// not there holds nothing and does nothing.
#include "game/SceneMechanismPorts.h"

#include "audio/SoundMgr.h"
#include "physics/ConstrainedPoint.h"
#include "visual/particles/Particles.h"

namespace corvx {

// Gives both port classes working base behaviour, so the scene can call any operation whether or
// not a mechanism or effect stands behind it. Sound calls go to the sound manager, creators and
// lookups answer null, other queries answer false, zero or a default value, and commands do
// nothing. ScenePorts::Effects and ScenePorts::Mechanisms hand out one static instance of each
// class when a port pointer is empty, so these bodies must stay stateless: every user of the
// defaults shares that instance.
void ISceneEffects::PlaySound(std::string_view name) {
    SoundMgr::PlaySound(name);
}
void ISceneEffects::PlaySoundTracked(std::string_view name) {
    SoundMgr::PlaySoundTracked(name);
}
// The returned instance is the handle StopTracked needs to end the loop, so the caller has to keep
// it for as long as the sound plays.
std::shared_ptr<ISoundInstance> ISceneEffects::PlayLooped(std::string_view name) {
    return SoundMgr::PlaySoundLooped(name);
}
void ISceneEffects::StopTracked(const std::shared_ptr<ISoundInstance>& sound) {
    // Looped sounds are kept in the manager's loop list: stopped there, so that the list forgets it.
    SoundMgr::StopTrackedSound(SoundMgr::Shared()->loops, sound);
}
// Null is a normal answer here, so a caller has to test the result before placing or starting the
// burst.
std::shared_ptr<Particles> ISceneEffects::CreateBurst(ParticleBurstKind, float, float) {
    return nullptr;
}
void ISceneEffects::SpawnExplosion(BaseElement&, Vector) {}
void ISceneEffects::SpawnChainCut(BaseElement&, Vector) {}
void ISceneEffects::SpawnBubblePop(BaseElement&, Vector) {}
std::shared_ptr<Animation> ISceneEffects::CreateWings(BaseElement&) {
    return nullptr;
}

bool ISceneMechanisms::BombExploded(const Bomb&) const {
    return false;
}
void ISceneMechanisms::MarkBombExploded(Bomb&) {}
void ISceneMechanisms::ExhaustRocket(Rocket&) {}
void ISceneMechanisms::MoveRocketWith(Rocket&, const ConstrainedPoint&) {}
void ISceneMechanisms::ShowRocketAfterTransport(Rocket&, float, const ConstrainedPoint&) {}
std::shared_ptr<ConstrainedPoint> ISceneMechanisms::ClawPoint(const MechanicalHand&) const {
    return nullptr;
}
bool ISceneMechanisms::IsHolding(const MechanicalHand&) const {
    return false;
}
void ISceneMechanisms::ReleaseHand(MechanicalHand&, ConstrainedPoint&) {}
int ISceneMechanisms::ActiveSnailCount(const ConstrainedPoint&) const {
    return 0;
}
void ISceneMechanisms::DetachSnails(ConstrainedPoint&) {}
// Null means no mouse carries a point, which fits ForceMouseDrop having nothing to let go of.
const ConstrainedPoint* ISceneMechanisms::MouseCarriedPoint() const {
    return nullptr;
}
void ISceneMechanisms::ForceMouseDrop() {}
float ISceneMechanisms::RocketRotation(const Rocket&) const {
    return 0;
}
float ISceneMechanisms::RocketRopeAlignAngle(const Rocket&) const {
    return 0;
}
void ISceneMechanisms::SetRocketRopeAlignAngle(Rocket&, float) {}
void ISceneMechanisms::ReleasePendingSecondGhostBubble(const ConstrainedPoint&) {}
void ISceneMechanisms::MarkBubbleFree(Bubble&) {}
Vector ISceneMechanisms::SockPosition(const Sock&) const {
    return {};
}
float ISceneMechanisms::SockRotation(const Sock&) const {
    return 0;
}
void ISceneMechanisms::PlaySockExit(Sock&) {}
bool ISceneMechanisms::GravityInverted() const {
    return false;
}
// Flips nothing and reports the direction GravityInverted gives; with the default there, the
// answer is false however often it is called.
bool ISceneMechanisms::ToggleGravity() {
    return GravityInverted();
}
void ISceneMechanisms::ResetGravity() {}
void ISceneMechanisms::BubblePopped(const ConstrainedPoint&) {}
void ISceneMechanisms::GravityFlipped() {}

}  // namespace corvx
