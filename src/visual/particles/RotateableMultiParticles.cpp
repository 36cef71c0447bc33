// Spinning batched particles.
#include "visual/particles/RotateableMultiParticles.h"

#include <numbers>

namespace corvx {

// Gives each new particle its own constant spin, then adds that spin to the rotation on every step
// before the quad is built.
void RotateableMultiParticles::InitParticle(Particle& particle) {
    MultiParticles::InitParticle(particle);
    particle.rotation = 0;
    // Degrees become radians here: 90 without variance gives about 1.57.
    particle.deltaRotation =
        (rotateSpeed + rotateSpeedVar * RND_MINUS1_1()) * std::numbers::pi_v<float> / 180.0f;
}

void RotateableMultiParticles::Update(float delta) {
    UpdateTwice(delta);
}

Quad3D RotateableMultiParticles::AdvanceQuad(Particle& p, float delta) {
    p.rotation += p.deltaRotation * delta;
    return RotatedQuad(p, p.width, p.height);
}

}  // namespace corvx
