// The rocket's sparks and smoke clouds.
#include "mechanisms/rockets/RocketSparks.h"

#include <random>

#include "core/SharedRandom.h"
#include "mechanisms/rockets/Rocket.h"

namespace corvx {

namespace {

// What the sparks and the clouds set differently.
struct TrailLook {
    float angleVar;
    Vector posVar;
    float life, size, endSize;
};

// Fills in the settings the sparks and the clouds share; only the values in look differ. Both
// initialisers call it after the base initialiser, so these values replace whatever that one set.
void Configure(RocketSparks& system, float angle, const TrailLook& look) {
    system.duration = -1;
    system.gravity = {0, 0};
    system.angle = angle;
    system.angleVar = look.angleVar;
    system.speed = 50;
    system.speedVar = 10;
    system.radialAccel = system.tangentialAccel = 0;
    system.radialAccelVar = system.tangentialAccelVar = 0;
    system.posVar = look.posVar;
    system.life = look.life;
    system.lifeVar = 0.1f;
    system.size = look.size;
    system.sizeVar = 0;
    system.endSize = look.endSize;
    system.emissionRate = 20;
    system.startColor = {1, 1, 1, 1};
    system.startColorVar = {0, 0, 0, 0};
    // Blending is additive, so a particle that has faded to all zeros adds nothing to the screen
    // and vanishes smoothly.
    system.endColor = {0, 0, 0, 0};
    system.endColorVar = {0, 0, 0, 0};
    system.blendAdditive = true;
}

}  // namespace

std::shared_ptr<RocketSparks> RocketSparks::InitWithTotalParticlesAngleandImageGrid(
    int total, std::shared_ptr<Image> image, float angle) {
    InitWithTotalParticlesandImageGrid(total, std::move(image));
    // Equal start and end sizes keep a spark at half size for its whole life of about half a
    // second.
    Configure(*this, angle, {10, {5, 5}, 0.5f, 0.5f, 0.5f});
    return SharedAs<RocketSparks>();
}

void RocketSparks::InitParticle(Particle& particle) {
    RotatableScalableMultiParticles::InitParticle(particle);
    // Both ends of the distribution are included, so the offset is 0, 1, 2 or 3.
    const int quad =
        Rocket::FirstSparkQuad + std::uniform_int_distribution<int>(0, 3)(SharedRandom::Generator());
    SetParticleQuad(particle, quad, 1.0f);
}

void RocketSparks::StopEmitting() {
    active = false;
    elapsed = duration;
    emitCounter = 0;
}

std::shared_ptr<RocketSparks> RocketClouds::InitWithTotalParticlesAngleandImageGrid(
    int total, std::shared_ptr<Image> image, float angle) {
    InitWithTotalParticlesandImageGrid(total, std::move(image));
    // Clouds spread wider than sparks and grow from 0.8 to full size while they fade.
    Configure(*this, angle, {15, {10, 10}, 0.4f, 0.8f, 1.0f});
    return SharedAs<RocketSparks>();
}

void RocketClouds::InitParticle(Particle& particle) {
    // Calls the common base directly, not the sparks' version, so no random star quad is drawn for
    // a cloud.
    RotatableScalableMultiParticles::InitParticle(particle);
    SetParticleQuad(particle, Rocket::CloudQuad, 1.0f);
}

}  // namespace corvx
