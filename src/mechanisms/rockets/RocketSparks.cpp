// The rocket's sparks and smoke clouds.
#include "mechanisms/rockets/RocketSparks.h"

#include <random>

#include "core/SharedRandom.h"
#include "mechanisms/rockets/Rocket.h"

namespace corvx {

namespace {

void CommonSettings(Particles& system, float angle) {
    system.duration = -1;
    system.gravity = {0, 0};
    system.angle = angle;
    system.speed = 50;
    system.speedVar = 10;
    system.radialAccel = system.tangentialAccel = 0;
    system.radialAccelVar = system.tangentialAccelVar = 0;
    system.sizeVar = 0;
    system.emissionRate = 20;
    system.startColor = {1, 1, 1, 1};
    system.startColorVar = {0, 0, 0, 0};
    system.endColor = {0, 0, 0, 0};
    system.endColorVar = {0, 0, 0, 0};
    system.blendAdditive = true;
}

}  // namespace

std::shared_ptr<RocketSparks> RocketSparks::InitWithTotalParticlesAngleandImageGrid(
    int total, std::shared_ptr<Image> image, float angle) {
    InitWithTotalParticlesandImageGrid(total, std::move(image));
    CommonSettings(*this, angle);
    angleVar = 10;
    posVar = {5, 5};
    life = 0.5f;
    lifeVar = 0.1f;
    size = 0.5f;
    endSize = 0.5f;
    return SharedAs<RocketSparks>();
}

void RocketSparks::InitParticle(Particle& particle) {
    RotatableScalableMultiParticles::InitParticle(particle);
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
    CommonSettings(*this, angle);
    angleVar = 15;
    posVar = {10, 10};
    life = 0.4f;
    lifeVar = 0.1f;
    size = 0.8f;
    endSize = 1.0f;
    return SharedAs<RocketSparks>();
}

void RocketClouds::InitParticle(Particle& particle) {
    RotatableScalableMultiParticles::InitParticle(particle);
    SetParticleQuad(particle, Rocket::CloudQuad, 1.0f);
}

}  // namespace corvx
