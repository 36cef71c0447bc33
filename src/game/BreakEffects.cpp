// The break bursts: their emitter settings, the quad each particle takes, and their draw.
#include "game/BreakEffects.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include "game/CandySkinHelper.h"
#include "graphics/Renderer.h"
#include "graphics/Texture2D.h"
#include "physics/ActivePhysicsConstants.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "visual/Image.h"
#include "visual/ImageMultiDrawer.h"

namespace corvx {

namespace {

// One burst's emitter settings; every field not listed is 0 (the radial and tangential accelerations
// vary by 1, the size is 1).
struct BurstSettings {
    // Each init below names the fields in declaration order, as designated initializers require. A
    // field left out would become 0 without an error, so a new field has to be added to all four
    // bursts.
    float duration;
    Vector gravity;
    float angle, angleVar;
    float speed, speedVar;
    Vector posVar;
    float life;
    float emissionRate;
    RGBAColor startColor, startColorVar, endColor;
    float rotateSpeed, rotateSpeedVar;
    // Draw takes its blend from blendSource and blendDestination, not from this flag, so an
    // additive burst also needs ONE as its destination.
    bool additive;
    // Both ends are meant to be drawn, and InitParticle clamps the pick to the quads the picture
    // really has.
    int firstQuad, lastQuad;
    int blendSource, blendDestination;
    // When true, Draw sends vertices without colours, so the start and end colours above have no
    // effect on the picture.
    bool rendererColour;
};

// Each init calls this after the base init, so these values are the last ones written. It assigns
// the fixed values too, so nothing the base init left in those fields can leak into a burst.
void Apply(BreakParticles& p, const BurstSettings& s) {
    p.radialAccel = p.tangentialAccel = 0;
    p.radialAccelVar = p.tangentialAccelVar = 1;
    p.size = 1;
    p.sizeVar = p.lifeVar = 0;
    p.endColorVar = {0, 0, 0, 0};
    p.duration = s.duration;
    p.gravity = s.gravity;
    p.angle = s.angle;
    p.angleVar = s.angleVar;
    p.speed = s.speed;
    p.speedVar = s.speedVar;
    p.posVar = s.posVar;
    p.life = s.life;
    p.emissionRate = s.emissionRate;
    p.startColor = s.startColor;
    p.startColorVar = s.startColorVar;
    p.endColor = s.endColor;
    p.rotateSpeed = s.rotateSpeed;
    p.rotateSpeedVar = s.rotateSpeedVar;
    p.blendAdditive = s.additive;
    p.firstQuad = s.firstQuad;
    p.lastQuad = s.lastQuad;
    p.blendSource = s.blendSource;
    p.blendDestination = s.blendDestination;
    p.rendererColour = s.rendererColour;
}

constexpr RGBAColor White{1, 1, 1, 1};
// Colour and alpha are both 0, so a particle that ends here adds nothing under either source
// factor used below, ONE or SRC_ALPHA.
constexpr RGBAColor Clear{0, 0, 0, 0};

}  // namespace

// The base call must come first, because the quad is then built from the particle.size it sets.
void BreakParticles::InitParticle(Particle& particle) {
    Particles::InitParticle(particle);
    // A picture with fewer quads than the burst expects uses its last one.
    const int quads = image && image->texture ? std::max(image->texture->quadsCount, 1) : 1;
    // Debris asks for quads 4 to 5; on a picture with 4 quads both become 3. Without an image or
    // texture the count is taken as 1, which gives quad 0.
    const int quad = std::clamp(RND_RANGE(firstQuad, lastQuad), 0, quads - 1);
    SetParticleQuad(particle, quad, particle.size);
    particle.rotation = 0;
    // The settings are in degrees and the particle turns in radians. The flash, with 200 and a
    // variance of 396, spans -196 to 596 degrees, about -3.4 to 10.4 radians, so some pieces turn
    // the other way.
    particle.deltaRotation =
        (rotateSpeed + rotateSpeedVar * RND_MINUS1_1()) * std::numbers::pi_v<float> / 180.0f;
}

// The buffer grows but does not shrink here, so it may hold stale vertices past 4 * count. Callers
// must cut it to the part they filled, as Draw does with first(). A negative count asks for
// nothing.
std::vector<VertexPositionColorTexture>& BreakParticles::GetVertexBuffer(int count) {
    const std::size_t needed = 4 * static_cast<std::size_t>(std::max(count, 0));
    if (vertexBuffer.size() < needed) vertexBuffer.resize(needed);
    return vertexBuffer;
}

void BreakParticles::Draw() {
    PreDraw();
    // Set after PreDraw so that the burst's own factors are the ones in force for the draw call.
    Renderer::SetBlendFunc(blendSource, blendDestination);
    Renderer::Enable(Renderer::TEXTURE_2D);
    Renderer::BindTexture(image ? image->texture : nullptr);
    // The smallest of the three counts keeps the draw within the live particles and the quads the
    // drawer holds. Without a drawer it is 0, and the code still goes on to restore the blend and
    // call PostDraw.
    const int n = drawer ? std::min({particleIdx, particleCount, drawer->totalQuads}) : 0;
    if (n > 0) {
        const std::span<const uint16_t> indices(drawer->indices);
        // The two branches differ in vertex type: the first leaves out the colours array, the
        // second copies each particle's colour into its four vertices.
        if (rendererColour) {
            if (plainVertices.size() < 4 * static_cast<std::size_t>(n))
                plainVertices.resize(4 * static_cast<std::size_t>(n));
            Renderer::FillTexturedVertices(drawer->vertices, drawer->texCoordinates, plainVertices, n);
            // Each quad is four vertices and two triangles, so 5 particles use 20 vertices and 30
            // indices. The span is cut to this frame's vertices because the buffer may be longer.
            Renderer::DrawTriangleList(
                std::span<const VertexPositionNormalTexture>(plainVertices).first(4 * static_cast<size_t>(n)),
                indices, 6 * n);
        } else {
            std::vector<VertexPositionColorTexture>& buffer = GetVertexBuffer(n);
            Renderer::FillTexturedColoredVertices(drawer->vertices, drawer->texCoordinates, colors, buffer,
                                                  n);
            Renderer::DrawTriangleList(
                std::span<const VertexPositionColorTexture>(buffer).first(4 * static_cast<size_t>(n)),
                indices, 6 * n);
        }
    }
    // This runs even when nothing was drawn, since the blend was changed above in any case.
    Renderer::SetBlendFunc(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
    PostDraw();
}

// White to clear with no colour variance makes the pieces fade evenly. Quads 4 and 5 come from the
// same picture as the flash, which uses 1 to 3.
std::shared_ptr<MultiParticles> ChainCutDebris::InitWithTotalParticlesandImageGrid(
    int total, std::shared_ptr<Image> withImage) {
    BreakParticles::InitWithTotalParticlesandImageGrid(total, std::move(withImage));
    Apply(*this, {.duration = 4,
                  .gravity = {0, 300},
                  .angle = -90,
                  .angleVar = 50,
                  .speed = 50,
                  .speedVar = 10,
                  .posVar = {0, 0},
                  .life = 4,
                  .emissionRate = 0,
                  .startColor = White,
                  .startColorVar = Clear,
                  .endColor = Clear,
                  .rotateSpeed = 0,
                  .rotateSpeedVar = 100,
                  .additive = false,
                  .firstQuad = 4,
                  .lastQuad = 5,
                  .blendSource = Renderer::SRC_ALPHA,
                  .blendDestination = Renderer::ONE_MINUS_SRC_ALPHA,
                  .rendererColour = false});
    return SharedAs<MultiParticles>();
}

std::shared_ptr<MultiParticles> ChainFlashLight::InitWithTotalParticlesandImageGrid(
    int total, std::shared_ptr<Image> withImage) {
    BreakParticles::InitWithTotalParticlesandImageGrid(total, std::move(withImage));
    Apply(*this, {.duration = 0.6f,
                  .gravity = {0, 90},
                  .angle = -90,
                  .angleVar = 150,
                  .speed = 255,
                  .speedVar = 10,
                  .posVar = {15, 15},
                  .life = 0.6f,
                  .emissionRate = 0,
                  .startColor = {0.6f, 0.6f, 0.6f, 0.6f},
                  .startColorVar = {0.4f, 0.4f, 0.4f, 0.4f},
                  .endColor = White,
                  .rotateSpeed = 200,
                  .rotateSpeedVar = 396,
                  .additive = true,
                  .firstQuad = 1,
                  .lastQuad = 3,
                  .blendSource = Renderer::SRC_ALPHA,
                  .blendDestination = Renderer::ONE,
                  .rendererColour = false});
    // Resetting both lets an object that is initialised again run its fade again.
    flashTime = 0;
    fadePending = true;
    return SharedAs<MultiParticles>();
}

// The base steps the particles first, so the new rate takes effect from the next update. The test
// is strict: with steps of 0.04 s the fade is set on the third, at 0.12 s. It happens once,
// replacing the drift toward white that the settings give.
void ChainFlashLight::Update(float delta) {
    flashTime += delta;
    BreakParticles::Update(delta);
    if (!fadePending || !(flashTime > FadeAfter)) return;
    fadePending = false;
    // From here each live particle fades to nothing over the life it has left.
    for (int i = 0; i < particleCount && i < static_cast<int>(particles.size()); ++i) {
        Particle& p = particles[static_cast<size_t>(i)];
        // Skips dead particles, which would otherwise divide by zero below.
        if (!(p.life > 0)) continue;
        // Takes a channel at 1 down to 0 just as the life ends: with 0.5 s left the rate is -2 per
        // second.
        const float rate = -1.0f / p.life;
        p.deltaColor = {rate, rate, rate, rate};
    }
}

std::shared_ptr<MultiParticles> CandyBreak::InitWithTotalParticlesandImageGrid(
    int total, std::shared_ptr<Image> withImage) {
    BreakParticles::InitWithTotalParticlesandImageGrid(total, std::move(withImage));
    // The mobile model falls three times as fast. The model is read once here, so a burst keeps
    // the gravity it was made with.
    const float fall = ActivePhysicsConstants::UseMobilePhysicsModel() ? 1500.0f : 500.0f;
    Apply(*this, {.duration = 2,
                  .gravity = {0, fall},
                  .angle = -90,
                  .angleVar = 50,
                  .speed = 150,
                  .speedVar = 70,
                  .posVar = {0, 0},
                  .life = 3,
                  .emissionRate = 100,
                  .startColor = White,
                  .startColorVar = Clear,
                  .endColor = White,
                  .rotateSpeed = 0,
                  .rotateSpeedVar = 600,
                  .additive = false,
                  .firstQuad = 3,
                  .lastQuad = 7,
                  .blendSource = Renderer::ONE,
                  .blendDestination = Renderer::ONE_MINUS_SRC_ALPHA,
                  .rendererColour = true});
    return SharedAs<MultiParticles>();
}

// Only the size of the speed counts, as direction comes from the angle: -80 gives 200, varied by
// 40 to 160..240. Even at speed 0 the feathers leave at 80 or more.
std::shared_ptr<MultiParticles> WingsBreak::Init(float angle, float speed, std::shared_ptr<Image> image) {
    BreakParticles::InitWithTotalParticlesandImageGrid(3, std::move(image));
    const float fall = ActivePhysicsConstants::UseMobilePhysicsModel() ? 900.0f : 300.0f;
    // The feathers drift down slowly, turning, and fade out.
    Apply(*this, {.duration = 0.1f,
                  .gravity = {0, fall},
                  .angle = angle,
                  .angleVar = 25,
                  .speed = std::abs(speed) + 120,
                  .speedVar = 40,
                  .posVar = {10, 10},
                  .life = 1.2f,
                  .emissionRate = 0,
                  .startColor = White,
                  .startColorVar = Clear,
                  .endColor = Clear,
                  .rotateSpeed = 0,
                  .rotateSpeedVar = 360,
                  .additive = false,
                  .firstQuad = FirstFeatherQuad,
                  .lastQuad = LastFeatherQuad,
                  .blendSource = Renderer::ONE,
                  .blendDestination = Renderer::ONE_MINUS_SRC_ALPHA,
                  .rendererColour = false});
    return SharedAs<MultiParticles>();
}

// Picks the class, picture and particle count for a kind. The result is null when the picture is
// not available, so callers must check it. Only the wings, and kinds passed on to the base, use
// angle and speed.
std::shared_ptr<Particles> ScenePieceEffects::CreateBurst(ParticleBurstKind kind, float angle, float speed) {
    (void)angle;
    (void)speed;
    std::shared_ptr<BreakParticles> burst;
    std::string name;
    int total = 0;
    switch (kind) {
        case ParticleBurstKind::ChainCutDebris:
            burst = std::make_shared<ChainCutDebris>();
            name = "fx_cut_chain";
            total = 2;
            break;
        case ParticleBurstKind::ChainFlashLight:
            burst = std::make_shared<ChainFlashLight>();
            name = "fx_cut_chain";
            total = 10;
            break;
        case ParticleBurstKind::CandyBreak:
            burst = std::make_shared<CandyBreak>();
            // The skin is looked up on every call, so the pieces match the candy selected at that
            // moment.
            name =
                CandySkinHelper::GetCandyResource(Preferences::GetIntForKey(PreferenceKeys::SelectedCandy));
            total = 5;
            break;
        case ParticleBurstKind::WingsBreak: {
            const std::shared_ptr<Texture2D> feathers = textures ? textures("obj_candy_orlenwy") : nullptr;
            // Without this check InitParticle would clamp to the picture's last quad and throw the
            // wrong piece as a feather. No burst is made instead.
            if (!feathers || !feathers->HasQuad(WingsBreak::LastFeatherQuad)) return nullptr;
            auto image = std::make_shared<Image>();
            image->InitWithTexture(feathers);
            auto wings = std::make_shared<WingsBreak>();
            wings->Init(angle, speed, image);
            // Returns here because Init has its own signature and the shared path below would call
            // the generic init.
            return wings;
        }
        default:
            return ISceneEffects::CreateBurst(kind, angle, speed);
    }
    const std::shared_ptr<Texture2D> texture = textures ? textures(name) : nullptr;
    if (!texture) return nullptr;
    auto image = std::make_shared<Image>();
    image->InitWithTexture(texture);
    // A virtual call, so the concrete burst applies its own settings.
    burst->InitWithTotalParticlesandImageGrid(total, image);
    return burst;
}

}  // namespace corvx
