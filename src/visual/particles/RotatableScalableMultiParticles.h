// Batched particles that start at a given rotation and grow or shrink to an end size over their life.
#pragma once

#include "visual/particles/ScalableMultiParticles.h"

namespace corvx {

class RotatableScalableMultiParticles : public ScalableMultiParticles {
public:
    using FrameworkTypes::Dispose;

    float startRotation = 0;  // radians
    float endSize = 0;        // size factor reached at the end of life

    // The scalable initialisation, then the start rotation and the size change. The spin is left to
    // subclasses (fresh slots hold none).
    void InitParticle(Particle& particle) override;
    // Emits and steps twice per call, as RotateableMultiParticles does.
    void Update(float delta) override;

protected:
    Quad3D AdvanceQuad(Particle& particle, float delta) override;
};

}  // namespace corvx
