// Finger trace particles: emission, motion and the sprites they show.
#include "visual/traces/FingerParticles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace corvx {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
// The quarter turn that makes a sprite drawn upright point along its velocity, in radians.
constexpr float QuarterTurn = 1.5708f;
constexpr float MinLife = 0.05f;  // seconds

float OrientedRotation(Vector direction) {
    return (std::atan2(direction.Y, direction.X) + QuarterTurn) * 180.0f / Pi;
}

}  // namespace

void FingerParticles::Update(float delta) {
    if (emitRate > 0) {
        const float interval = 1.0f / emitRate;
        emitCounter += delta;
        while (static_cast<int32_t>(particles.size()) < config.maxParticles && emitCounter > interval) {
            particles.push_back(CreateParticle());
            emitCounter -= interval;
        }
    }

    for (std::size_t index = particles.size(); index-- > 0;) {
        FingerParticle& p = particles[index];
        p.life -= delta;
        if (p.life <= 0) {
            particles.erase(particles.begin() + static_cast<std::ptrdiff_t>(index));
            continue;
        }
        if (config.attraction != 0) {
            const Vector toOrigin = VectSub(p.origin, p.pos);
            const float distance = VectLength(toOrigin);
            if (distance > 0.0001f)
                p.velocity = VectAdd(p.velocity, VectMult(toOrigin, config.attraction * delta / distance));
        }
        if (config.gravity != 0) p.velocity.Y += config.gravity * delta;
        p.pos = VectAdd(p.pos, VectMult(p.velocity, delta));
        if (config.orientToVelocity)
            p.rotation = OrientedRotation(p.velocity);
        else
            p.rotation += p.spin * delta;
    }
}

FingerParticle FingerParticles::CreateParticle() const {
    // The random draws are taken in this order so that a seeded generator gives the same particles.
    const float angle = (emitAngle + config.angleVar * RND_MINUS1_1()) * Pi / 180.0f;
    const Vector direction{std::cos(angle), std::sin(angle)};
    const float speed = config.speed + config.speedVar * RND_MINUS1_1();
    const float life = std::max(config.life + config.lifeVar * RND_MINUS1_1(), MinLife);
    const float startScale = config.startScale + config.startScaleVar * RND_MINUS1_1();
    const float spin = config.spin + config.spinVar * RND_MINUS1_1();
    const float offsetX = config.posVar * RND_MINUS1_1();
    const float offsetY = config.posVar * RND_MINUS1_1();

    FingerParticle p;
    p.pos = p.origin = {head.X + offsetX, head.Y + offsetY};
    p.velocity = VectMult(direction, speed);
    if (config.orientToVelocity) {
        p.rotation = OrientedRotation(direction);
        p.spin = 0;
    } else {
        p.rotation = 0;
        // Kept on purpose: the spin is converted to radians yet added to a rotation kept in degrees,
        // so a configured 180 turns a particle by pi degrees per second. The presets were tuned to
        // this slow turn.
        p.spin = spin * Pi / 180.0f;
        if (config.spinOverLife) p.spin /= life;
    }
    p.startScale = startScale;
    p.endScale = config.endScale;
    p.life = p.maxLife = life;
    p.quad = config.quadStart;
    if (config.quadCount > 1)
        p.quad += static_cast<int32_t>(static_cast<uint32_t>(Arc4random()) %
                                       static_cast<uint32_t>(config.quadCount));
    return p;
}

void FingerParticles::AppendSprites(std::vector<FingerTraceSpritePose>& sprites) const {
    for (const FingerParticle& p : particles) {
        const float t = std::clamp(p.maxLife > 0 ? p.life / p.maxLife : 0.0f, 0.0f, 1.0f);
        FingerTraceSpritePose pose;
        pose.Kind = FingerTraceSpriteKind::Spark;
        pose.TextureResourceName = "traces_qvr2";
        pose.QuadIndex = p.quad;
        pose.Position = p.pos;
        pose.Rotation = p.rotation;
        pose.Scale = p.startScale + (p.endScale - p.startScale) * (1 - t);
        pose.Alpha = config.fadeOut ? config.alpha * t : config.alpha;
        pose.BlendMode = config.blendMode;
        pose.TranslateY = 0;
        sprites.push_back(std::move(pose));
    }
}

void FingerParticles::StopAndClear() {
    particles.clear();
    emitRate = 0;
    emitCounter = 0;
}

void FingerParticles::Dispose(bool disposing) {
    if (disposing) particles.clear();
    FrameworkTypes::Dispose(disposing);
}

}  // namespace corvx
