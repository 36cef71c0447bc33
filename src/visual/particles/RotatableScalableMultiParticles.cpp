// Rotating, scaling batched particles.
#include "visual/particles/RotatableScalableMultiParticles.h"

namespace corvx {

// Gives each new particle a starting turn and a steady growth rate, then applies both on every
// step before the quad is built.
void RotatableScalableMultiParticles::InitParticle(Particle& particle) {
    ScalableMultiParticles::InitParticle(particle);
    particle.rotation = startRotation;
    // Going from size 1 to endSize 0 over 2 seconds gives -0.5 per second.
    particle.deltaSize = (endSize - size) / particle.life;
}

void RotatableScalableMultiParticles::Update(float delta) {
    UpdateTwice(delta);
}

Quad3D RotatableScalableMultiParticles::AdvanceQuad(Particle& p, float delta) {
    p.size += p.deltaSize * delta;
    p.rotation += p.deltaRotation * delta;
    return RotatedQuad(p, p.width * p.size, p.height * p.size);
}

}  // namespace corvx
