// Spinning batched particles.
#include "visual/RotateableMultiParticles.h"

#include <numbers>

namespace corvx {

void RotateableMultiParticles::InitParticle(Particle& particle) {
    MultiParticles::InitParticle(particle);
    particle.rotation = 0;
    particle.deltaRotation =
        (rotateSpeed + rotateSpeedVar * RND_MINUS1_1()) * std::numbers::pi_v<float> / 180.0f;
}

void RotateableMultiParticles::Update(float delta) {
    MultiParticles::Update(delta);
    // Deliberately a second emission and step with the same delta, so these particles age, move and
    // emit twice per update (and elapsed runs at double speed). Kept on purpose: the effects built on
    // these systems are tuned to it.
    EmitParticles(delta);
    StepParticles(delta);
}

Quad3D RotateableMultiParticles::AdvanceQuad(Particle& p, float delta) {
    p.rotation += p.deltaRotation * delta;
    return RotatedQuad(p, p.width, p.height);
}

}  // namespace corvx
