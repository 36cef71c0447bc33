// The emitter: particle initialisation, emission, stepping and removal.
#include "visual/particles/Particles.h"

#include <cmath>
#include <numbers>

#include "core/MathHelper.h"

namespace corvx {

namespace {

// Simulates a pool whose live particles are the first particleCount entries. EmitParticles appends
// through AddParticle and InitParticle, and StepParticles hands each live entry to UpdateParticle,
// which must either advance particleIdx or remove the particle, or the loop would not end. Update
// here does neither; a subclass calls both after it, as MultiParticles does.
constexpr float kDegreesToRadians = std::numbers::pi_v<float> / 180.0f;

// Takes four random draws in the order r, g, b, a, which is part of the sequence InitParticle
// keeps fixed.
RGBAColor RandomColor(const RGBAColor& base, const RGBAColor& variance) {
    RGBAColor c;
    c.r = base.r + variance.r * MathHelper::RND_MINUS1_1();
    c.g = base.g + variance.g * MathHelper::RND_MINUS1_1();
    c.b = base.b + variance.b * MathHelper::RND_MINUS1_1();
    c.a = base.a + variance.a * MathHelper::RND_MINUS1_1();
    return c;
}

}  // namespace

void Particles::InitParticle(Particle& p) {
    // The draws are made in a fixed order so that a seeded generator repeats an effect exactly.
    p.pos.X = x + posVar.X * RND_MINUS1_1();
    p.pos.Y = y + posVar.Y * RND_MINUS1_1();
    p.startPos = p.pos;

    // Angles are set in degrees: 90 with no variance gives a velocity of about (0, speed).
    const float a = (angle + angleVar * RND_MINUS1_1()) * kDegreesToRadians;
    const float s = speed + speedVar * RND_MINUS1_1();
    p.dir = {std::cos(a) * s, std::sin(a) * s};

    p.radialAccel = radialAccel + radialAccelVar * RND_MINUS1_1();
    p.tangentialAccel = tangentialAccel + tangentialAccelVar * RND_MINUS1_1();
    p.life = life + lifeVar * RND_MINUS1_1();

    const RGBAColor start = RandomColor(startColor, startColorVar);
    const RGBAColor end = RandomColor(endColor, endColorVar);
    p.color = start;
    // Change per second, so that the end colour is reached as life runs out: red from 1 to 0 over
    // 2 seconds gives -0.5.
    p.deltaColor = {(end.r - start.r) / p.life, (end.g - start.g) / p.life, (end.b - start.b) / p.life,
                    (end.a - start.a) / p.life};

    p.size = size + sizeVar * RND_MINUS1_1();
}

bool Particles::AddParticle() {
    if (particleCount >= totalParticles || particleCount >= static_cast<int>(particles.size())) return false;
    // Initialised before the count rises, since overrides use particleCount as the new particle's
    // index.
    InitParticle(particles[particleCount]);
    ++particleCount;
    return true;
}

void Particles::StartSystem(int count) {
    particleCount = 0;
    // Stops at the capacity: a full system refuses further particles.
    while (particleCount < count && AddParticle()) {
    }
    active = true;
}

Vector Particles::RotatePreCalc(float px, float py, float c, float s, float cx, float cy) {
    const float dx = px - cx;
    const float dy = py - cy;
    return {cx + dx * c - dy * s, cy + dx * s + dy * c};
}

void Particles::MoveParticle(Particle& p, float delta) {
    // A particle exactly at the origin has no direction to normalise, so only gravity accelerates
    // it.
    Vector radial = (p.pos.X == 0 && p.pos.Y == 0) ? VectZero : VectNormalize(p.pos);
    const Vector tangential = VectMult(VectPerp(radial), p.tangentialAccel);
    radial = VectMult(radial, p.radialAccel);
    const Vector acceleration = VectAdd(VectAdd(radial, tangential), gravity);
    // Velocity changes before position, so this step's acceleration already counts: from rest,
    // gravity 10 and delta 0.1 give velocity 1 and a move of 0.1.
    p.dir = VectAdd(p.dir, VectMult(acceleration, delta));
    p.pos = VectAdd(p.pos, VectMult(p.dir, delta));
    p.color.r += p.deltaColor.r * delta;
    p.color.g += p.deltaColor.g * delta;
    p.color.b += p.deltaColor.b * delta;
    p.color.a += p.deltaColor.a * delta;
    p.life -= delta;
}

void Particles::KillParticle(int index) {
    const int last = particleCount - 1;
    // Filling the gap with the last particle keeps the live ones contiguous without shifting the
    // rest, at the cost of their order.
    if (index != last) particles[index] = particles[last];
    --particleCount;
}

void Particles::UpdateParticle(Particle& p, float delta) {
    if (p.life > 0) {
        MoveParticle(p, delta);
        ++particleIdx;
    } else {
        KillParticle(particleIdx);
    }
}

void Particles::EmitParticles(float delta) {
    if (!active || emissionRate == 0) return;
    // Seconds per particle: at an emissionRate of 50 this is 0.02, so a delta of 0.05 emits two
    // and leaves 0.01 in emitCounter.
    const float rate = 1.0f / emissionRate;
    emitCounter += delta;
    while (particleCount < totalParticles && emitCounter > rate) {
        if (!AddParticle()) break;
        emitCounter -= rate;
    }
    elapsed += delta;
    // A duration of -1 emits without end.
    if (duration != -1 && duration < elapsed) {
        active = false;
        elapsed = duration;
        emitCounter = 0;
    }
}

void Particles::StepParticles(float delta) {
    // Ends equal to the number of survivors, which MultiParticles::Draw uses as a limit.
    particleIdx = 0;
    while (particleIdx < particleCount) UpdateParticle(particles[particleIdx], delta);
}

void Particles::Update(float delta) {
    BaseElement::Update(delta);
    if (particlesFinished && particleCount == 0 && !active) {
        // A copy, since the owner usually removes (and may dispose) the system from the notice.
        const ParticlesFinished notice = particlesFinished;
        notice(*this);
    }
}

void Particles::Dispose(bool disposing) {
    if (disposing) {
        particles = {};
        colors = {};
        particleCount = 0;
        // With no capacity left, AddParticle refuses any later particle.
        totalParticles = 0;
        particleIdx = 0;
        particlesFinished = nullptr;
    }
    BaseElement::Dispose(disposing);
}

}  // namespace corvx
