// Particles drawn as textured quads cut from random quads of one atlas image, a whole system in one
// bind, one vertex fill and one indexed draw per 8192 particles.
#pragma once

#include <memory>
#include <vector>

#include "core/ValueTypes.h"
#include "visual/particles/Particles.h"

namespace corvx {

class Image;
class ImageMultiDrawer;

class MultiParticles : public Particles {
public:
    using FrameworkTypes::Dispose;

    // One slot per particle: texture quad, vertex quad and six indices.
    std::shared_ptr<ImageMultiDrawer> drawer;
    // Supplies the texture and its quads; shared, not owned.
    std::shared_ptr<Image> image;
    // Reused between draws; replaced only by a larger one.
    std::vector<VertexPositionColorTexture> vertexBuffer;

    // Sizes the system for `total` particles over the image's texture and sets the element to the
    // design box. Subclasses call it first, then set the emitter fields.
    virtual std::shared_ptr<MultiParticles> InitWithTotalParticlesandImageGrid(
        int total, std::shared_ptr<Image> withImage);

    // Stores the texture's quad and an empty vertex quad in the slot of the particle being initialised.
    void SetParticleQuad(int quad);
    // The same, and sizes the particle to the quad's rectangle times `sizeFactor`.
    void SetParticleQuad(Particle& particle, int quad, float sizeFactor);

    // Picks a random quad of the texture, then the emitter's randomisation; the quad sized by the
    // particle's size.
    void InitParticle(Particle& particle) override;
    void UpdateParticle(Particle& particle, float delta) override;

    // Children and the finished notice, then emission and one step of every particle.
    void Update(float delta) override;
    // The particles stepped in the last update, with (1, 771) blending, or (770, 1) when additive.
    void Draw() override;

protected:
    // The rotating variants' update: emits and steps a second time with the same delta.
    void UpdateTwice(float delta);
    // InitParticle's work; answers the quad chosen.
    int InitMultiParticle(Particle& particle);
    // Advances what the variant adds to the motion and answers the particle's vertex quad.
    virtual Quad3D AdvanceQuad(Particle& particle, float delta);
    // The quad of size (w, h) centred on the particle, turned by its rotation.
    static Quad3D RotatedQuad(const Particle& particle, float w, float h);
    void KillParticle(int index) override;
    void Dispose(bool disposing) override;
};

}  // namespace corvx
