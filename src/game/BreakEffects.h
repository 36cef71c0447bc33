// The small particle bursts of things breaking: the debris and the flash where an axe cuts a chain, and
// the pieces of a broken candy. Each is a spinning batch of quads picked from a few quads of its image,
// and ScenePieceEffects makes them for the scene's interactions.
#pragma once

#include <memory>
#include <vector>

#include "game/LevelTextureSource.h"
#include "game/SceneEffects.h"
#include "visual/particles/RotateableMultiParticles.h"

namespace corvx {

class Image;

// What the three bursts share: a quad picked from [firstQuad, lastQuad] of the image per particle, and
// one indexed draw in the burst's own blend.
class BreakParticles : public RotateableMultiParticles {
public:
    using FrameworkTypes::Dispose;

    // The emitter's randomisation, a quad of the burst's range sized by the particle's size, and a spin.
    void InitParticle(Particle& particle) override;
    // The particles stepped in the last update, in the burst's blend; then (ONE, ONE_MINUS_SRC_ALPHA).
    void Draw() override;
    // The reused vertex buffer, grown to four vertices per particle.
    std::vector<VertexPositionColorTexture>& GetVertexBuffer(int count);

    int firstQuad = 0, lastQuad = 0;
    int blendSource = 770, blendDestination = 771;
    // Drawn in the renderer's colour rather than each particle's.
    bool rendererColour = false;

private:
    std::vector<VertexPositionNormalTexture> plainVertices;
};

// Dark pieces of chain falling from the cut.
class ChainCutDebris : public BreakParticles {
public:
    std::shared_ptr<MultiParticles> InitWithTotalParticlesandImageGrid(int total,
                                                                       std::shared_ptr<Image> image) override;
};

// A bright additive flash that fades to nothing once it is 0.1 s old.
class ChainFlashLight : public BreakParticles {
public:
    static constexpr float FadeAfter = 0.1f;

    std::shared_ptr<MultiParticles> InitWithTotalParticlesandImageGrid(int total,
                                                                       std::shared_ptr<Image> image) override;
    void Update(float delta) override;

    float flashTime = 0;  // seconds since the burst was made
    bool fadePending = true;
};

// The pieces of a broken candy, in the renderer's colour.
class CandyBreak : public BreakParticles {
public:
    std::shared_ptr<MultiParticles> InitWithTotalParticlesandImageGrid(int total,
                                                                       std::shared_ptr<Image> image) override;
};

// The feathers a flying candy's wings shed when they break, thrown at `angle` (degrees) with `speed`.
class WingsBreak : public BreakParticles {
public:
    static constexpr int FirstFeatherQuad = 5;
    static constexpr int LastFeatherQuad = 6;

    std::shared_ptr<MultiParticles> Init(float angle, float speed, std::shared_ptr<Image> image);
};

// The scene's effects: the break bursts from the level's pictures ("fx_cut_chain" for the chain, the
// chosen candy skin for a broken candy, "obj_candy_orlenwy" for the feathers of broken wings); other
// bursts and the Flash-XML effects are not made here.
class ScenePieceEffects : public ISceneEffects {
public:
    explicit ScenePieceEffects(LevelTextureSource textures) : textures(std::move(textures)) {}
    std::shared_ptr<Particles> CreateBurst(ParticleBurstKind kind, float angle, float speed) override;

private:
    LevelTextureSource textures;
};

}  // namespace corvx
