// The ghost's puff.
#include "mechanisms/ghosts/GhostMorphingParticles.h"

#include "core/MathHelper.h"
#include "graphics/Texture2D.h"
#include "visual/Image.h"

namespace corvx {

namespace {

// Throws a ring of wisps outward in one burst. InitWithTotalParticles sets the emitter up once and
// must come before Puff, which empties it and starts a new batch. InitParticle gives each new wisp
// its direction and picture, and Update then brakes, enlarges and finally fades the live ones.
constexpr int kFirstWisp = 4;
constexpr int kLastWisp = 6;

}  // namespace

std::shared_ptr<GhostMorphingParticles> GhostMorphingParticles::InitWithTotalParticles(
    int count, std::shared_ptr<Image> pictures) {
    InitWithTotalParticlesandImageGrid(count, std::move(pictures));
    size = 0.6f;
    sizeVar = 0.2f;
    angle = static_cast<float>(MathHelper::RND_RANGE(0, 360));
    angleVar = 15;
    rotateSpeed = 0;
    rotateSpeedVar = 30;
    life = Life;
    lifeVar = 0.3f;
    duration = 1.5f;
    speed = 420;
    speedVar = 105;
    gravity = {0, 0};
    posVar = {0, 0};
    emissionRate = 0;
    startColor = {1, 1, 1, 1};
    startColorVar = {0, 0, 0, 0};
    endColor = {0, 0, 0, 0};
    endColorVar = {0, 0, 0, 0};
    blendAdditive = false;
    return SharedAs<GhostMorphingParticles>();
}

void GhostMorphingParticles::InitParticle(Particle& particle) {
    RotateableMultiParticles::InitParticle(particle);
    // The emitter's own angle is moved on for the next wisp: 360 / 7 is about 51.4 degrees, so
    // seven wisps close the circle.
    angle += 360.0f / Count;
    const int wisp = MathHelper::RND_RANGE(kFirstWisp, kLastWisp);
    if (image && image->texture && image->texture->HasQuad(wisp))
        SetParticleQuad(particle, wisp, 0.6f + 0.2f * MathHelper::RND_MINUS1_1());
    // Zero holds the starting colour and also marks the wisp as not yet fading, which Update
    // tests.
    particle.deltaColor = {0, 0, 0, 0};
}

void GhostMorphingParticles::Update(float delta) {
    RotateableMultiParticles::Update(delta);
    // 0.7 * 0.8 = 0.56 s; alpha then falls by 1 / 0.56, about 1.79 a second.
    const float fadeTime = FadeShare * Life;
    for (int i = 0; i < particleCount && i < static_cast<int>(particles.size()); ++i) {
        Particle& p = particles[static_cast<size_t>(i)];
        const bool fading = p.deltaColor.a != 0;
        if (!fading && p.life < fadeTime) {
            p.deltaColor = {(endColor.r - startColor.r) / fadeTime, (endColor.g - startColor.g) / fadeTime,
                            (endColor.b - startColor.b) / fadeTime, (endColor.a - startColor.a) / fadeTime};
        }
        // Applied once per call whatever delta is: ten updates leave about 16% of the speed.
        p.dir = {p.dir.X * SpeedKeptPerUpdate, p.dir.Y * SpeedKeptPerUpdate};
        p.width *= GrowthPerUpdate;
        p.height *= GrowthPerUpdate;
    }
}

void GhostMorphingParticles::Puff() {
    // A zero count takes wisps still in flight out of Update's loop before the new batch is added.
    particleCount = 0;
    particleIdx = 0;
    elapsed = 0;
    StartSystem(Count);
}

}  // namespace corvx
