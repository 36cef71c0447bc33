// The batched particle system: quad selection, per-particle quads and colours, and the indexed draw.
#include "visual/particles/MultiParticles.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "graphics/Renderer.h"
#include "graphics/Texture2D.h"
#include "visual/Image.h"
#include "visual/ImageMultiDrawer.h"

namespace corvx {

// Keeps each particle's index in step with its vertex quad, texture quad and four colours, so that
// the live ones can be drawn together. This method has to run first, since it creates the drawer
// and sizes the arrays. Update emits, which fills new slots through InitParticle, and then steps;
// UpdateParticle writes the quad and colours of each survivor, and KillParticle fills a freed slot
// from the last one. Draw reads what the latest step left in those arrays.
std::shared_ptr<MultiParticles> MultiParticles::InitWithTotalParticlesandImageGrid(
    int total, std::shared_ptr<Image> withImage) {
    total = std::max(total, 0);
    image = std::move(withImage);
    drawer = std::make_shared<ImageMultiDrawer>();
    drawer->InitWithImageandCapacity(image, total);
    width = static_cast<int>(SCREEN_WIDTH);
    height = static_cast<int>(SCREEN_HEIGHT);
    totalParticles = total;
    particles.assign(total, Particle{});
    colors.assign(4 * static_cast<std::size_t>(total), RGBAColor{});
    active = false;
    blendAdditive = false;
    return SharedAs<MultiParticles>();
}

// Writes to slot particleCount, which is the new particle's because AddParticle raises the count
// only after initialisation. The zero-sized vertex quad shows nothing until the first step
// replaces it.
void MultiParticles::SetParticleQuad(int quad) {
    if (!drawer || !image || !image->texture) return;
    drawer->SetTextureQuadatVertexQuadatIndex(image->texture->QuadCoordsAt(quad),
                                              Quad3D::MakeQuad3D(0, 0, 0, 0, 0), particleCount);
}

void MultiParticles::SetParticleQuad(Particle& particle, int quad, float sizeFactor) {
    SetParticleQuad(quad);
    if (!image || !image->texture) return;
    const Rectangle rect = image->texture->QuadRectAt(quad);
    particle.width = rect.w * sizeFactor;
    particle.height = rect.h * sizeFactor;
}

int MultiParticles::InitMultiParticle(Particle& particle) {
    // A texture without quads has quad 0 standing for the whole image.
    const int quadCount = image && image->texture ? image->texture->quadsCount : 0;
    const int quad = RND_RANGE(0, quadCount - 1);
    SetParticleQuad(quad);
    // Has to run before the sizing below, which reads the size it draws: a quad 32 wide with size
    // 0.5 gives a width of 16.
    Particles::InitParticle(particle);
    if (image && image->texture) {
        const Rectangle rect = image->texture->QuadRectAt(quad);
        particle.width = rect.w * particle.size;
        particle.height = rect.h * particle.size;
    }
    return quad;
}

void MultiParticles::InitParticle(Particle& particle) {
    InitMultiParticle(particle);
}

Quad3D MultiParticles::AdvanceQuad(Particle& p, float delta) {
    (void)delta;
    // The position is the particle's centre, so a particle at 100 with width 20 starts at 90.
    return Quad3D::MakeQuad3D(p.pos.X - p.width / 2, p.pos.Y - p.height / 2, 0, p.width, p.height);
}

// Turns the four corners about the centre with one shared sine and cosine; the rotation is in
// radians.
Quad3D MultiParticles::RotatedQuad(const Particle& p, float w, float h) {
    const float c = std::cos(p.rotation);
    const float s = std::sin(p.rotation);
    const float left = p.pos.X - w / 2;
    const float right = p.pos.X + w / 2;
    const float top = p.pos.Y - h / 2;
    const float bottom = p.pos.Y + h / 2;
    const Vector tl = RotatePreCalc(left, top, c, s, p.pos.X, p.pos.Y);
    const Vector tr = RotatePreCalc(right, top, c, s, p.pos.X, p.pos.Y);
    const Vector bl = RotatePreCalc(left, bottom, c, s, p.pos.X, p.pos.Y);
    const Vector br = RotatePreCalc(right, bottom, c, s, p.pos.X, p.pos.Y);
    return Quad3D::MakeQuad3DEx(tl.X, tl.Y, tr.X, tr.Y, bl.X, bl.Y, br.X, br.Y);
}

void MultiParticles::UpdateParticle(Particle& p, float delta) {
    // Written as a negation so that a NaN life also ends the particle.
    if (!(p.life > 0)) {
        KillParticle(particleIdx);
        // The slot now holds the former last particle, so particleIdx stays and the step loop
        // visits that one next.
        return;
    }
    MoveParticle(p, delta);
    const Quad3D quad = AdvanceQuad(p, delta);
    if (drawer && particleIdx < drawer->totalQuads) drawer->vertices[particleIdx] = quad;
    // Each particle has four colour entries, one per corner of its quad.
    const std::size_t first = 4 * static_cast<std::size_t>(particleIdx);
    if (first + 4 <= colors.size())
        std::fill_n(colors.begin() + static_cast<std::ptrdiff_t>(first), 4, p.color);
    ++particleIdx;
}

// Both quads are copied before the base call lowers the count. Colours need no copy, because the
// moved particle writes its own when it is stepped in its new slot; its texture quad is not
// rewritten there and would otherwise be lost.
void MultiParticles::KillParticle(int index) {
    const int last = particleCount - 1;
    if (drawer && index != last && last < drawer->totalQuads) {
        drawer->vertices[index] = drawer->vertices[last];
        drawer->texCoordinates[index] = drawer->texCoordinates[last];
    }
    Particles::KillParticle(index);
}

void MultiParticles::Update(float delta) {
    Particles::Update(delta);
    EmitParticles(delta);
    StepParticles(delta);
}

void MultiParticles::UpdateTwice(float delta) {
    // The qualified call avoids virtual dispatch, so an override of Update that calls this method
    // is not entered again.
    MultiParticles::Update(delta);
    // Deliberately a second emission and step with the same delta, so these particles age, move and
    // emit twice per update (and elapsed runs at double speed). Kept on purpose: the effects built on
    // these systems are tuned to it.
    EmitParticles(delta);
    StepParticles(delta);
}

void MultiParticles::Draw() {
    PreDraw();
    Renderer::SetBlendFunc(blendAdditive ? Renderer::SRC_ALPHA : Renderer::ONE,
                           blendAdditive ? Renderer::ONE : Renderer::ONE_MINUS_SRC_ALPHA);
    // Particles dropped by StartSystem since the last update are not drawn again.
    const int n = drawer ? std::min({particleIdx, particleCount, drawer->totalQuads}) : 0;
    if (drawer) Renderer::BindTexture(image ? image->texture : nullptr);
    if (n > 0) {
        if (static_cast<int>(vertexBuffer.size()) < 4 * n)
            vertexBuffer.resize(4 * static_cast<std::size_t>(n));
        Renderer::FillTexturedColoredVertices(drawer->vertices, drawer->texCoordinates, colors, vertexBuffer,
                                              n);
        // 16-bit indices reach MaxQuadsPerDraw quads; each list starts at its own first vertex.
        for (int first = 0; first < n; first += ImageMultiDrawer::MaxQuadsPerDraw) {
            // With 8192 quads per draw, 10000 particles go out as 8192 and then 1808.
            const int quads = std::min(ImageMultiDrawer::MaxQuadsPerDraw, n - first);
            Renderer::DrawTriangleList(
                std::span<const VertexPositionColorTexture>(vertexBuffer)
                    .subspan(4 * static_cast<std::size_t>(first), 4 * static_cast<std::size_t>(quads)),
                drawer->indices, 6 * quads);
        }
    }
    // Puts the non-additive blending back, so additive mode does not carry over to what is drawn
    // next.
    Renderer::SetBlendFunc(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
    PostDraw();
}

void MultiParticles::Dispose(bool disposing) {
    if (disposing) {
        if (drawer) drawer->Dispose();
        drawer.reset();
        image.reset();
        vertexBuffer = {};
    }
    Particles::Dispose(disposing);
}

}  // namespace corvx
