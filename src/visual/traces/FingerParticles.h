// The particle emitter of the finger traces: its settings, its particles and their sprites.
#pragma once

#include <cstdint>
#include <vector>

#include "core/FrameworkTypes.h"
#include "core/ValueTypes.h"
#include "visual/traces/FingerTrace.h"

namespace corvx {

// Fields in the order of aggregate initialisation. Quads are those of "traces_qvr2".
struct FingerParticlesConfig {
    int32_t quadStart = 0;
    int32_t quadCount = 1;  // consecutive quads to choose from
    float angleVar = 0;     // degrees
    float speed = 0;        // units per second
    float speedVar = 0;
    float life = 0;  // seconds
    float lifeVar = 0;
    float startScale = 1;
    float startScaleVar = 0;
    float endScale = 1;
    float spin = 0;  // degrees, per second or over the life
    float spinVar = 0;
    bool spinOverLife = false;  // spin is a total over the life
    float posVar = 0;           // emission position spread in x and y
    float attraction = 0;       // towards the particle's own origin; negative pushes away
    float gravity = 0;          // downward
    FingerTraceBlendMode blendMode = FingerTraceBlendMode::Alpha;
    float alpha = 1;
    bool fadeOut = false;           // opacity falls with the remaining life
    bool orientToVelocity = false;  // point along the velocity instead of spinning
    int32_t maxParticles = 100;

    bool operator==(const FingerParticlesConfig&) const = default;
};

struct FingerParticle {
    Vector pos;
    Vector origin;  // where this particle was emitted
    Vector velocity;
    float rotation = 0;  // degrees
    float spin = 0;      // added to the rotation per second
    float startScale = 1;
    float endScale = 1;
    float life = 0;  // seconds left
    float maxLife = 0;
    int32_t quad = 0;

    bool operator==(const FingerParticle&) const = default;
};

class FingerParticles : public FrameworkTypes {
public:
    using FrameworkTypes::Dispose;

    explicit FingerParticles(const FingerParticlesConfig& config) : config(config) {}

    std::vector<FingerParticle> particles;
    float emitAngle = 0;    // degrees
    float emitRate = 0;     // particles per second; 0 stops emission
    float emitCounter = 0;  // seconds accumulated towards the next particle
    FingerParticlesConfig config;
    Vector head;  // the emission point

    // Emits while the rate is positive and below the cap, then ages, moves and drops the particles.
    void Update(float delta);
    // One Spark pose per particle, in list order.
    void AppendSprites(std::vector<FingerTraceSpritePose>& sprites) const;
    FingerParticle CreateParticle() const;
    // Drops every particle and stops emission.
    void StopAndClear();

protected:
    void Dispose(bool disposing) override;
};

}  // namespace corvx
