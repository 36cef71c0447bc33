// The puff of a ghost changing form: seven wisps of "obj_ghost" thrown evenly round a circle, slowing,
// swelling and fading as they go.
#pragma once

#include <memory>

#include "visual/particles/RotateableMultiParticles.h"

namespace corvx {

class Image;

class GhostMorphingParticles : public RotateableMultiParticles {
public:
    using FrameworkTypes::Dispose;

    static constexpr int Count = 7;
    static constexpr float Life = 0.8f;
    // A wisp starts fading once its life left drops below this share of the mean life.
    static constexpr float FadeShare = 0.7f;
    static constexpr float SpeedKeptPerUpdate = 0.83f;
    static constexpr float GrowthPerUpdate = 1.015f;

    // The emitter over the ghost's pictures; nothing shows without them.
    std::shared_ptr<GhostMorphingParticles> InitWithTotalParticles(int count,
                                                                   std::shared_ptr<Image> pictures);
    // The base set-up, the next direction round the circle, and one of the wisp frames 4 to 6.
    void InitParticle(Particle& particle) override;
    // The base update, then the live wisps slow down, swell and (late in life) fade.
    void Update(float delta) override;
    // Drops the wisps and throws a fresh set.
    void Puff();
};

}  // namespace corvx
