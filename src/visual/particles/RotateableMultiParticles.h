// Batched particles whose quads spin at a randomised speed.
#pragma once

#include "visual/particles/MultiParticles.h"

namespace corvx {

class RotateableMultiParticles : public MultiParticles {
public:
    using FrameworkTypes::Dispose;

    float rotateSpeed = 0;  // degrees per second
    float rotateSpeedVar = 0;

    // The batched initialisation, then no rotation and a randomised spin.
    void InitParticle(Particle& particle) override;
    // Emits and steps twice per call; see the definition.
    void Update(float delta) override;

protected:
    Quad3D AdvanceQuad(Particle& particle, float delta) override;
};

}  // namespace corvx
