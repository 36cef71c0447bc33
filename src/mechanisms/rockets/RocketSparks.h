// The trail a flying rocket leaves: sparks (a random one of four star quads) and the smoke clouds
// behind them, both emitted at the rocket's tail against its flight and faster the faster it flies.
#pragma once

#include <memory>

#include "visual/particles/RotatableScalableMultiParticles.h"

namespace corvx {

class Image;

class RocketSparks : public RotatableScalableMultiParticles {
public:
    using FrameworkTypes::Dispose;

    static constexpr int SparkCount = 40;
    // Speed per unit the rocket moved in the last step.
    static constexpr float SpeedPerMove = 50.0f;

    // `total` particles on the rocket's atlas, emitted toward `angle` degrees (the rocket's rotation).
    virtual std::shared_ptr<RocketSparks> InitWithTotalParticlesAngleandImageGrid(
        int total, std::shared_ptr<Image> image, float angle);
    void InitParticle(Particle& particle) override;
    // Stops emitting; the live particles fade out.
    void StopEmitting();
    virtual float SpeedFactor() const { return SpeedPerMove; }
};

class RocketClouds : public RocketSparks {
public:
    using FrameworkTypes::Dispose;

    static constexpr int CloudCount = 20;
    static constexpr float SpeedPerMove = 40.0f;

    std::shared_ptr<RocketSparks> InitWithTotalParticlesAngleandImageGrid(int total,
                                                                          std::shared_ptr<Image> image,
                                                                          float angle) override;
    void InitParticle(Particle& particle) override;
    float SpeedFactor() const override { return SpeedPerMove; }
};

}  // namespace corvx
