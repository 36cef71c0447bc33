// Batched particles whose quads keep the atlas size of their quad, for variants that scale them.
#pragma once

#include "visual/particles/MultiParticles.h"

namespace corvx {

class ScalableMultiParticles : public MultiParticles {
public:
    using FrameworkTypes::Dispose;

    // The batched initialisation, then the quad's unscaled rectangle size.
    void InitParticle(Particle& particle) override;
};

}  // namespace corvx
