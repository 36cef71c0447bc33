// Batched particles sized by their quad alone.
#include "visual/particles/ScalableMultiParticles.h"

#include "graphics/Texture2D.h"
#include "visual/Image.h"

namespace corvx {

void ScalableMultiParticles::InitParticle(Particle& particle) {
    const int quad = InitMultiParticle(particle);
    if (!image || !image->texture) return;
    const Rectangle rect = image->texture->QuadRectAt(quad);
    particle.width = rect.w;
    particle.height = rect.h;
}

}  // namespace corvx
