// The trace styles' emitter settings and the golden ribbon gradient.
#include "visual/traces/NamedTracePresets.h"

#include <algorithm>

namespace corvx {

namespace {

// Builds the ready-made emitter settings that the trace styles pass to their base constructors.
// The bubble, winter, star and confetti presets start from one shared set of values and change
// only what differs, while the red and lightning sparks fill in a configuration of their own. Each
// factory returns a new emitter by value, so two traces of the same style share no particle state.
// The gradient function is stateless and serves several ribbon styles.
constexpr int32_t MaxParticles = 100;

// The spinning, fading sprites that drift away from where they were emitted.
FingerParticlesConfig Spinning(int32_t quadStart, int32_t quadCount, float angleVar, float speed,
                               float speedVar, float startScale, float startScaleVar, float spin,
                               FingerTraceBlendMode blendMode) {
    FingerParticlesConfig c;
    c.quadStart = quadStart;
    c.quadCount = quadCount;
    c.angleVar = angleVar;
    c.speed = speed;
    c.speedVar = speedVar;
    c.life = 0.6f;
    c.lifeVar = 0.2f;
    c.startScale = startScale;
    c.startScaleVar = startScaleVar;
    c.endScale = 0.1f;
    c.spin = spin;
    c.spinVar = 180;
    c.spinOverLife = true;
    c.posVar = 5;
    c.attraction = -200;
    c.gravity = 0;
    c.blendMode = blendMode;
    c.alpha = 1;
    c.fadeOut = true;
    c.orientToVelocity = false;
    // The presets differ in quads, motion and blending, but share this particle cap.
    c.maxParticles = MaxParticles;
    return c;
}

}  // namespace

FingerParticles NamedTracePresets::CreateBubbleParticles() {
    FingerParticlesConfig c = Spinning(5, 4, 45, 200, 20, 1, 0.3f, 0, FingerTraceBlendMode::Additive);
    return FingerParticles(c);
}

FingerParticles NamedTracePresets::CreateWinterParticles() {
    // Quads 9 to 13, directly after the bubbles' 5 to 8; a preset's range must not run into its
    // neighbour's.
    FingerParticlesConfig c = Spinning(9, 5, 90, 200, 20, 1, 0, 0, FingerTraceBlendMode::Additive);
    // These overrides must follow the shared setup, which has already switched spinOverLife on and
    // set posVar to 5 and gravity to 0.
    c.spinOverLife = false;
    c.posVar = 0;
    c.gravity = 500;
    return FingerParticles(c);
}

FingerParticles NamedTracePresets::CreateStarParticles() {
    return FingerParticles(Spinning(0, 5, 60, 500, 200, 2, 0.5f, 600, FingerTraceBlendMode::Additive));
}

FingerParticles NamedTracePresets::CreateAlphaParticles(int32_t quadStart, int32_t quadCount) {
    return FingerParticles(
        Spinning(quadStart, quadCount, 60, 500, 200, 1, 0.5f, 600, FingerTraceBlendMode::Alpha));
}

FingerParticles NamedTracePresets::CreateRedParticles(FingerTraceBlendMode blendMode, float alpha) {
    // Fields not assigned here, such as spin and attraction, keep the defaults of
    // FingerParticlesConfig.
    FingerParticlesConfig c;
    c.quadStart = 27;
    c.quadCount = 3;
    c.angleVar = 70;
    c.speed = 250;
    c.speedVar = 20;
    c.life = 0.45f;
    c.lifeVar = 0.2f;
    c.startScale = 1;
    c.startScaleVar = 0.6f;
    c.endScale = 0;
    c.gravity = 600;
    c.blendMode = blendMode;
    c.alpha = alpha;
    // With fading off, the sparks go out by shrinking to the end scale of 0.
    c.fadeOut = false;
    c.orientToVelocity = true;
    c.maxParticles = MaxParticles;
    return FingerParticles(c);
}

FingerParticles NamedTracePresets::CreateLightningParticles() {
    FingerParticlesConfig c;
    c.quadStart = 24;
    c.quadCount = 3;
    c.angleVar = 70;
    c.speed = 500;
    c.speedVar = 20;
    c.life = 0.25f;
    c.lifeVar = 0.05f;
    c.startScale = 2;
    c.startScaleVar = 0;
    c.endScale = 0.1f;
    c.blendMode = FingerTraceBlendMode::Additive;
    c.alpha = 1;
    c.fadeOut = true;
    c.orientToVelocity = true;
    c.maxParticles = MaxParticles;
    return FingerParticles(c);
}

RGBAColor NamedTracePresets::GetGoldenRibbonColor(float t, bool clampFactor) {
    if (t >= 0.5f) return {1, 1, 1, 1};
    // f reaches 1 at t = 1/3. At t = 0.4 it is 1.2, giving green 1.025 and blue 1.189 unclamped,
    // or plain white when clamped.
    float f = 3 * t;
    if (clampFactor) f = std::clamp(f, 0.0f, 1.0f);
    return {1, 0.87451f + 0.12549f * f, 0.0549f + 0.9451f * f, 1};
}

}  // namespace corvx
