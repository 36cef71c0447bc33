// The configured particle emitters of the trace styles and the golden ribbon gradient they share.
#pragma once

#include <cstdint>

#include "core/ValueTypes.h"
#include "visual/traces/FingerParticles.h"

namespace corvx {

class NamedTracePresets {
public:
    static FingerParticles CreateBubbleParticles();
    static FingerParticles CreateWinterParticles();
    static FingerParticles CreateStarParticles();
    // Alpha-blended confetti from quads quadStart .. quadStart + quadCount - 1.
    static FingerParticles CreateAlphaParticles(int32_t quadStart, int32_t quadCount);
    static FingerParticles CreateRedParticles(FingerTraceBlendMode blendMode, float alpha);
    static FingerParticles CreateLightningParticles();

    // Gold at the tail turning white at the middle; without clamping, the green and blue channels
    // overshoot before the middle and saturate when packed.
    static RGBAColor GetGoldenRibbonColor(float t, bool clampFactor);
};

}  // namespace corvx
