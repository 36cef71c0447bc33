// The break bursts: what each emits, which quads its pieces show, how the flash fades and how each is
// drawn, and which pictures the scene's effects make them from (the broken wings' feathers too).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <functional>
#include "game/BreakEffects.h"
#include "game/CandySkinHelper.h"
#include "graphics/Renderer.h"
#include "physics/ActivePhysicsConstants.h"
#include "save/Preferences.h"
#include "support/RecordingRenderBackend.h"
#include "visual/Image.h"
#include "visual/ImageMultiDrawer.h"
#include "visual/TextureKit.h"

namespace corvx {
namespace {

using testing::MakeTexture;

// Eight 10 x 10 quads in a row; each quad's u tells which one a piece shows.
std::shared_ptr<Image> EightQuads() {
    // Quad i begins at pixel 10 * i of 80, so its left u is i / 8, the number that QuadsShown
    // turns back into i.
    std::vector<Rectangle> quads;
    for (int i = 0; i < 8; ++i) quads.push_back({static_cast<float>(10 * i), 0, 10, 10});
    auto image = std::make_shared<Image>();
    image->InitWithTexture(MakeTexture(80, 10, quads));
    return image;
}

// Builds a burst with room for total pieces and fills it by hand, so that a test has pieces at
// once and need not wait for the emission rate to produce them.
template <typename Burst>
std::shared_ptr<Burst> Made(int total) {
    auto burst = std::make_shared<Burst>();
    burst->InitWithTotalParticlesandImageGrid(total, EightQuads());
    for (int i = 0; i < total; ++i) burst->AddParticle();
    return burst;
}

// The quads the live pieces show, read back from their texture coordinates.
template <typename Burst>
std::vector<int> QuadsShown(const Burst& burst) {
    // The live pieces occupy the slots from 0 to particleCount - 1, and the drawer uses the same
    // index. Adding 0.5 before the cast rounds to the nearest quad, so a u slightly below 3 / 8
    // still reads as 3.
    std::vector<int> shown;
    for (int i = 0; i < burst.particleCount; ++i)
        shown.push_back(
            static_cast<int>(burst.drawer->texCoordinates[static_cast<size_t>(i)].tlX * 8 + 0.5f));
    return shown;
}

// One kind of burst and what is expected of it. It holds a function rather than a burst because
// the parameter values are set up before the test body runs, whereas the burst should be made
// while the recording backend exists.
struct BlendCase {
    std::string name;
    std::function<std::shared_ptr<BreakParticles>()> make;
    int firstQuad, lastQuad;
    std::string blend;
    bool perParticleColours;
};

class BreakBurst : public ::testing::TestWithParam<BlendCase> {};

TEST_P(BreakBurst, PiecesShowTheirQuadsAndAreDrawnInOneListInTheirBlend) {
    const BlendCase& c = GetParam();
    // Declared before the burst, so it is also destroyed after it.
    testing::ScopedRecordingBackend backend;
    const std::shared_ptr<BreakParticles> burst = c.make();
    for (int quad : QuadsShown(*burst)) {
        EXPECT_GE(quad, c.firstQuad) << c.name;
        EXPECT_LE(quad, c.lastQuad) << c.name;
    }
    burst->Update(0.016f);
    // Calls recorded so far are dropped, so that the counts below cover Draw alone.
    backend->ClearCalls();
    burst->Draw();
    std::vector<std::string> blends;
    const testing::RenderCall* list = nullptr;
    for (const auto& call : backend->calls) {
        // Drawing is expected to set the blend twice, first the burst's own and then the usual one
        // again. Were the second call missing, whatever is drawn next would inherit the burst's
        // blend.
        if (call.name == "SetBlendFunc") blends.push_back(call.args[0] + "," + call.args[1]);
        if (call.name == "DrawTriangleList") list = &call;
    }
    // This has to be an ASSERT: with fewer than two entries the lines below would read past the
    // end of the vector.
    ASSERT_EQ(blends.size(), 2u) << c.name;
    EXPECT_EQ(blends[0], c.blend) << c.name;
    EXPECT_EQ(blends[1], "1,771") << c.name;  // restored
    ASSERT_NE(list, nullptr) << c.name;
    const size_t pieces = static_cast<size_t>(burst->particleIdx);
    // Each piece is a quad of two triangles: 6 indices over 4 shared vertices. The pointer holds
    // the last list drawn, so a burst split over several lists would fall short of this count.
    EXPECT_EQ(list->indices.size(), 6 * pieces) << c.name;
    // Bursts with a colour for each piece fill the coloured vertices and the others the plain
    // textured ones, so the case picks which of the two is counted.
    EXPECT_EQ((c.perParticleColours ? list->coloredTexturedVertices.size() : list->texturedVertices.size()),
              4 * pieces)
        << c.name;
}

// The lambda at the end names each test after its case. Names must be unique and made of
// characters that the test framework accepts, so keep them plain words.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BreakBurst,
    ::testing::Values(BlendCase{"debris", [] { return Made<ChainCutDebris>(2); }, 4, 5, "770,771", true},
                      BlendCase{"flash", [] { return Made<ChainFlashLight>(10); }, 1, 3, "770,1", true},
                      BlendCase{"candy", [] { return Made<CandyBreak>(5); }, 3, 7, "1,771", false}),
    [](const auto& info) { return info.param.name; });

TEST(BreakEffects, TheBurstsCarryTheirEmitterSettings) {
    const auto debris = Made<ChainCutDebris>(2);
    EXPECT_FLOAT_EQ(debris->duration, 4);
    EXPECT_FLOAT_EQ(debris->gravity.Y, 300);
    EXPECT_FLOAT_EQ(debris->angleVar, 50);
    EXPECT_FLOAT_EQ(debris->endColor.a, 0);
    EXPECT_FALSE(debris->blendAdditive);
    const auto flash = Made<ChainFlashLight>(10);
    EXPECT_FLOAT_EQ(flash->posVar.X, 15);
    EXPECT_FLOAT_EQ(flash->startColorVar.r, 0.4f);
    EXPECT_FLOAT_EQ(flash->rotateSpeedVar, 396);
    EXPECT_TRUE(flash->blendAdditive);
    const auto candy = Made<CandyBreak>(5);
    EXPECT_FLOAT_EQ(candy->emissionRate, 100);
    EXPECT_FLOAT_EQ(candy->gravity.Y, 500);
    // The constants are global and are read when a burst is made, so the burst has to be created
    // after Configure. Its gravity is then 1500 instead of 500.
    ActivePhysicsConstants::Configure(true, false);
    EXPECT_FLOAT_EQ(Made<CandyBreak>(5)->gravity.Y, 1500);
    // Puts the shared constants back; otherwise later tests would make their bursts with the
    // tripled gravity.
    ActivePhysicsConstants::Reset();
}

TEST(BreakEffects, TheFlashFadesToNothingOverTheRestOfItsLifeOnceItIsATenthOfASecondOld) {
    const auto flash = Made<ChainFlashLight>(10);
    // The colour changes drawn at birth are cleared, so whatever shows up in them later comes from
    // the fade alone.
    for (int i = 0; i < flash->particleCount; ++i) flash->particles[static_cast<size_t>(i)].deltaColor = {};
    flash->Update(0.05f);
    EXPECT_TRUE(flash->fadePending);
    for (int i = 0; i < flash->particleCount; ++i)
        EXPECT_FLOAT_EQ(flash->particles[static_cast<size_t>(i)].deltaColor.a, 0);
    // The ages add up to 0.05 + 0.06 = 0.11 seconds, past the tenth of a second at which the fade
    // starts. Before that the fade is still pending and the rates stay at 0.
    flash->Update(0.06f);
    EXPECT_FALSE(flash->fadePending);
    // Without live pieces the loop below would check nothing and still pass.
    ASSERT_GT(flash->particleCount, 0);
    for (int i = 0; i < flash->particleCount; ++i) {
        const Particle& p = flash->particles[static_cast<size_t>(i)];
        // The rate is per second of the life left after this Update: with 0.5 seconds to go it is
        // -2, which takes a full channel to 0 just as the piece ends. Colour and alpha fall
        // together.
        EXPECT_FLOAT_EQ(p.deltaColor.a, -1.0f / p.life);
        EXPECT_FLOAT_EQ(p.deltaColor.r, -1.0f / p.life);
    }
    // A piece made after the fade began keeps the colour change it was born with.
    flash->AddParticle();
    const Particle& late = flash->particles[static_cast<size_t>(flash->particleCount - 1)];
    // A copy, since the next Update works on the particle in place.
    const RGBAColor before = late.deltaColor;
    flash->Update(0.016f);
    EXPECT_FLOAT_EQ(flash->particles[static_cast<size_t>(flash->particleCount - 1)].deltaColor.a, before.a);
}

TEST(BreakEffects, TheScenesEffectsMakeTheChainBurstsFromTheCutPictureAndNothingWithoutIt) {
    std::vector<std::string> asked;
    // The loader stands in for the picture store: it notes each name asked for and knows only the
    // chain picture. The returned pointer shares ownership, so the texture outlives the temporary
    // image it came from.
    ScenePieceEffects effects([&](std::string_view name) -> std::shared_ptr<Texture2D> {
        asked.emplace_back(name);
        return name == "fx_cut_chain" ? EightQuads()->texture : nullptr;
    });
    EXPECT_NE(std::dynamic_pointer_cast<ChainFlashLight>(
                  effects.CreateBurst(ParticleBurstKind::ChainFlashLight, 0, 0)),
              nullptr);
    // The cast yields null for a missing burst and for one of another type, so a single check
    // covers both.
    const auto debris = std::dynamic_pointer_cast<ChainCutDebris>(
        effects.CreateBurst(ParticleBurstKind::ChainCutDebris, 0, 0));
    ASSERT_NE(debris, nullptr);
    EXPECT_EQ(debris->totalParticles, 2);
    EXPECT_EQ(effects.CreateBurst(ParticleBurstKind::CandyBreak, 0, 0), nullptr);  // no candy picture
    EXPECT_EQ(effects.CreateBurst(ParticleBurstKind::BombDebris, 0, 0), nullptr);  // not made here
    // The chain picture is asked for once per burst, the candy picture once although it is
    // missing, and the bomb burst asks for none. The candy's name depends on the saved choice, so
    // it is looked up rather than written out.
    EXPECT_EQ(asked, (std::vector<std::string>{"fx_cut_chain", "fx_cut_chain",
                                               CandySkinHelper::GetCandyResource(
                                                   Preferences::GetIntForKey("PREFS_SELECTED_CANDY"))}));
}

TEST(BreakEffects, BrokenWingsShedThreeFeathersOfTheWingPictureAtTheirAngle) {
    std::vector<std::string> asked;
    ScenePieceEffects effects([&](std::string_view name) -> std::shared_ptr<Texture2D> {
        asked.emplace_back(name);
        return name == "obj_candy_orlenwy" ? EightQuads()->texture : nullptr;
    });
    const auto feathers =
        std::dynamic_pointer_cast<WingsBreak>(effects.CreateBurst(ParticleBurstKind::WingsBreak, -135, 40));
    ASSERT_NE(feathers, nullptr);
    EXPECT_EQ(asked, (std::vector<std::string>{"obj_candy_orlenwy"}));
    EXPECT_EQ(feathers->totalParticles, 3);
    EXPECT_FLOAT_EQ(feathers->angle, -135);
    EXPECT_GT(feathers->gravity.Y, 0);  // they drift down
    // The burst comes with room for all three feathers, so each call must succeed; the loop below
    // then has pieces to look at.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(feathers->AddParticle());
    // The quad of a feather may vary, so the check is for the range between the two constants
    // rather than for fixed quads.
    for (const int quad : QuadsShown(*feathers)) {
        EXPECT_GE(quad, WingsBreak::FirstFeatherQuad);
        EXPECT_LE(quad, WingsBreak::LastFeatherQuad);
    }
    // Without the wing picture: none.
    ScenePieceEffects bare([](std::string_view) { return std::shared_ptr<Texture2D>(); });
    EXPECT_EQ(bare.CreateBurst(ParticleBurstKind::WingsBreak, -45, 0), nullptr);
}

}  // namespace
}  // namespace corvx
