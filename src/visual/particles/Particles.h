// The particle emitter element: emission at a rate for a duration, per-particle motion under gravity
// and radial and tangential acceleration, colour fading over life, and the finished notice.
#pragma once

#include <functional>
#include <vector>

#include "core/ValueTypes.h"
#include "visual/BaseElement.h"

namespace corvx {

// One particle, copied by value inside the system. Positions are in the system's parent's coordinates.
struct Particle {
    Vector startPos;  // where it was emitted
    Vector pos;
    Vector dir;                 // velocity, units per second
    float radialAccel = 0;      // along the direction from the parent's origin
    float tangentialAccel = 0;  // perpendicular to it
    RGBAColor color;
    RGBAColor deltaColor;     // per second
    float size = 0;           // size factor of a quad
    float deltaSize = 0;      // per second
    float life = 0;           // seconds left
    float deltaRotation = 0;  // radians per second
    float rotation = 0;       // radians
    float width = 0;          // quad size, design units
    float height = 0;
};

class Particles;
// Told once per update while the system is inactive and empty.
using ParticlesFinished = std::function<void(Particles& system)>;

// Particles itself draws and steps nothing (it keeps no point vertices); the batched MultiParticles
// and its variants emit, step and draw.
class Particles : public BaseElement {
public:
    using FrameworkTypes::Dispose;

    float duration = 0;  // seconds of emission; -1 emits until stopped
    // Capacity totalParticles; the live ones are the first particleCount.
    std::vector<Particle> particles;
    // Four per particle, one per quad corner.
    std::vector<RGBAColor> colors;
    ParticlesFinished particlesFinished;
    float elapsed = 0;  // seconds emitted so far
    float angle = 0;    // emission direction, degrees
    float angleVar = 0;
    float speed = 0;
    float speedVar = 0;
    float tangentialAccel = 0;
    float tangentialAccelVar = 0;
    float radialAccel = 0;
    float radialAccelVar = 0;
    float size = 0;
    float sizeVar = 0;
    float life = 0;  // seconds
    float lifeVar = 0;
    int totalParticles = 0;  // capacity
    int particleCount = 0;   // live particles
    float emissionRate = 0;  // particles per second; 0 emits nothing by itself
    float emitCounter = 0;   // seconds accumulated towards the next emission
    // Index of the particle being stepped; after an update, the number of particles stepped.
    int particleIdx = 0;
    bool active = false;  // emitting
    bool blendAdditive = false;
    Vector gravity;
    Vector posVar;  // emission position variance in x and y
    RGBAColor startColor;
    RGBAColor startColorVar;
    RGBAColor endColor;
    RGBAColor endColorVar;

    // Advances a live particle and outputs it at particleIdx, or removes a dead one.
    virtual void UpdateParticle(Particle& particle, float delta);
    // Randomises a fresh particle from the emitter settings.
    virtual void InitParticle(Particle& particle);

    // False when the system is full.
    bool AddParticle();
    // Drops the live particles and starts `count` fresh ones at once (at most the capacity); then emits.
    void StartSystem(int count);
    // (x, y) turned about (cx, cy) by the angle whose cosine and sine are c and s.
    static Vector RotatePreCalc(float x, float y, float c, float s, float cx, float cy);

    // Children and timelines, then the finished notice.
    void Update(float delta) override;

protected:
    // Emission at the rate, then the duration check.
    void EmitParticles(float delta);
    // Every live particle once through UpdateParticle.
    void StepParticles(float delta);
    // Motion, colour and life of a live particle.
    void MoveParticle(Particle& particle, float delta);
    // Removes the particle at `index` by moving the last live particle into its slot.
    virtual void KillParticle(int index);

    void Dispose(bool disposing) override;
};

}  // namespace corvx
