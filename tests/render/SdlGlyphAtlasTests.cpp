// The glyph atlas starts small and doubles when full: a screen with little text keeps a small texture,
// and text drawn after the atlas grew lands where it did before.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/FileContentStore.h"
#include "content/Resources.h"
#include "render/RenderTestDevice.h"
#include "render/SdlFont.h"
#include "render/SdlFontCache.h"
#include "render/SdlFontFace.h"
#include "render/SdlGlyphAtlas.h"
#include "render/SdlTexture.h"

namespace corvx::testing {
namespace {

class SdlGlyphAtlasTest : public RenderDeviceTest {
protected:
    void SetUp() override {
        RenderDeviceTest::SetUp();
        if (IsSkipped()) return;
        cache = std::make_unique<SdlFontCache>(std::make_shared<FileContentStore>(CORVX_CONTENT_DIR));
        face = cache->GetTypeface(std::string("fonts/") + Resources::FontConfig::LatinFontFile);
    }

    // Finds a glyph in the atlas, counting the flushes it asks for.
    const SdlGlyphAtlas::Slot* Find(char32_t c, int pixelSize, bool& restarted) {
        return atlas.Find(*face, face->GlyphIndex(c), pixelSize, backend->Renderer(),
                          backend->PremultipliedTextures(), restarted, [this] { ++flushes; });
    }

    // The ink of a line of the font, drawn alone on a black screen: its box and how many pixels it has.
    std::pair<int, int> Ink(SdlFont& font, const std::u32string& text) {
        const FormattedString line(text, font.StringWidth(text));
        TextDrawCall call;
        call.lines = std::span<const FormattedString>(&line, 1);
        call.x = 100;
        call.y = 100;
        call.color = {1, 1, 1, 1};
        BeginFrame({0, 0, 0, 255});
        font.DrawText(call);
        FinishFrame();
        int count = 0, left = Width;
        const std::vector<uint8_t> pixels = Screen();
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                const uint8_t* p = &pixels[(static_cast<size_t>(y) * Width + x) * 4];
                if (p[0] + p[1] + p[2] < 3 * 96) continue;
                ++count;
                left = std::min(left, x);
            }
        return {left, count};
    }

    std::unique_ptr<SdlFontCache> cache;
    std::shared_ptr<SdlFontFace> face;
    SdlGlyphAtlas atlas;
    int flushes = 0;
};

TEST_P(SdlGlyphAtlasTest, StartsSmallAndDoublesOnceFullKeepingWhatItHandsOutOnTheNewTexture) {
    bool restarted = false;
    ASSERT_NE(Find(U'A', 150, restarted), nullptr);
    EXPECT_EQ(atlas.Size(), SdlGlyphAtlas::FirstSize);
    ASSERT_NE(atlas.Texture(), nullptr);
    EXPECT_EQ(atlas.Texture()->Width(), SdlGlyphAtlas::FirstSize);
    const std::shared_ptr<SdlTexture> first = atlas.Texture();

    // Glyphs of about 150 pixels: three shelves of three fill the first texture.
    const std::u32string letters = U"BCDEFGHKMNOPQRSUVWXYZ";
    size_t placed = 0;
    while (!restarted && placed < letters.size()) ASSERT_NE(Find(letters[placed++], 150, restarted), nullptr);
    ASSERT_TRUE(restarted);
    EXPECT_EQ(flushes, 1);  // the draws batched with the old texture went out first
    EXPECT_EQ(atlas.Size(), SdlGlyphAtlas::MaxSize);
    EXPECT_NE(atlas.Texture(), first);
    EXPECT_EQ(atlas.Texture()->Width(), SdlGlyphAtlas::MaxSize);

    // The slots start over on the new texture: the first glyph is placed again, inside it.
    restarted = false;
    const SdlGlyphAtlas::Slot* again = Find(U'A', 150, restarted);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(restarted);
    EXPECT_GT(again->u0, 0.0f);
    EXPECT_LE(again->u1, 1.0f);
    EXPECT_LE(again->v1, 1.0f);
    EXPECT_NEAR((again->u1 - again->u0) * SdlGlyphAtlas::MaxSize, again->width, 0.01);
}

TEST_P(SdlGlyphAtlasTest, AtItsLargestAFullAtlasStartsOverInPlace) {
    bool restarted = false;
    ASSERT_NE(Find(U'W', 700, restarted), nullptr);  // larger than the first texture: it grows to fit
    EXPECT_EQ(atlas.Size(), SdlGlyphAtlas::MaxSize);
    const SdlTexture* largest = atlas.Texture().get();
    restarted = false;
    flushes = 0;
    const std::u32string letters = U"MNOQ";
    for (size_t i = 0; i < letters.size() && !restarted; ++i) Find(letters[i], 700, restarted);
    EXPECT_TRUE(restarted);
    EXPECT_EQ(flushes, 1);
    EXPECT_EQ(atlas.Size(), SdlGlyphAtlas::MaxSize);
    EXPECT_EQ(atlas.Texture().get(), largest);
    // A glyph that no atlas holds is not drawn, nor an outline wider than any atlas around a small one.
    EXPECT_EQ(Find(U'W', 1500, restarted), nullptr);
    EXPECT_EQ(
        atlas.Find(*face, face->GlyphIndex(U'i'), 20, backend->Renderer(), backend->PremultipliedTextures(),
                   restarted, [this] { ++flushes; }, {4 * SdlGlyphAtlas::MaxSize, false}),
        nullptr);
}

TEST_P(SdlGlyphAtlasTest, TextDrawnAfterTheAtlasGrewLooksAsBefore) {
    FontConfiguration config;
    config.fontFile = Resources::FontConfig::LatinFontFile;
    config.fontHeight = 300;
    config.textColor = Color::White;
    config.effects = {};
    auto font = cache->Load(config);
    const auto before = Ink(*font, U"HIH");
    ASSERT_GT(before.second, 0);
    EXPECT_EQ(font->Atlas().Size(), SdlGlyphAtlas::FirstSize);
    // Many large glyphs of the same font fill the first texture.
    bool restarted = false;
    for (char32_t c = U'a'; c <= U'z' && font->Atlas().Size() < SdlGlyphAtlas::MaxSize; ++c)
        font->Atlas().Find(*font->Faces()[0], font->Faces()[0]->GlyphIndex(c), 160, backend->Renderer(),
                           backend->PremultipliedTextures(), restarted, {});
    ASSERT_EQ(font->Atlas().Size(), SdlGlyphAtlas::MaxSize);
    const auto after = Ink(*font, U"HIH");
    EXPECT_EQ(after.first, before.first);
    EXPECT_NEAR(after.second, before.second, before.second / 20);
}

// The outline of a glyph is what its copies at eight offsets cover together: a lone pixel's outline at a
// radius of one pixel is the eight pixels around it (the diagonal ones shared between neighbours).
TEST(GlyphOutlineTest, CoversWhatTheEightOffsetCopiesCoverTogether) {
    SdlFontFace::Bitmap dot;
    dot.width = dot.height = 1;
    dot.left = 5;
    dot.top = 7;
    dot.coverage = {255};
    const auto at = [](const SdlFontFace::Bitmap& b, int x, int y) {
        return static_cast<int>(b.coverage[static_cast<size_t>(y) * b.width + x]);
    };
    const SdlFontFace::Bitmap ring = SdlGlyphAtlas::Outlined(dot, {4, false});
    // A pixel of radius and one of margin on every side; the bearing moves with it.
    EXPECT_EQ(ring.width, 5);
    EXPECT_EQ(ring.height, 5);
    EXPECT_EQ(ring.left, 3);
    EXPECT_EQ(ring.top, 9);
    // The glyph's own place is not an offset: only the diagonal copies' shares reach it.
    EXPECT_LT(at(ring, 2, 2), 100);
    for (const auto& [x, y] : {std::pair{3, 2}, {1, 2}, {2, 3}, {2, 1}}) EXPECT_EQ(at(ring, x, y), 255);
    // A diagonal copy lands between pixels: each of the four around it takes a share, the one nearest
    // the most; no copy reaches the ring's margin.
    EXPECT_GT(at(ring, 3, 3), 100);
    EXPECT_LT(at(ring, 3, 3), 255);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(at(ring, k, 0) + at(ring, 0, k) + at(ring, k, 4) + at(ring, 4, k), 0);
    EXPECT_EQ(at(SdlGlyphAtlas::Outlined(dot, {4, true}), 2, 2), 255);

    // At no radius the copies lie on the glyph and blend one over another: a half-covered pixel ends
    // nearly covered, as eight (or nine, with the glyph) passes of it did.
    SdlFontFace::Bitmap half = dot;
    half.coverage = {128};
    const double clear = 1 - 128 / 255.0;
    const SdlFontFace::Bitmap eight = SdlGlyphAtlas::Outlined(half, {0, false});
    const SdlFontFace::Bitmap nine = SdlGlyphAtlas::Outlined(half, {0, true});
    ASSERT_EQ(eight.width, 3);
    EXPECT_NEAR(at(eight, 1, 1), 255 * (1 - std::pow(clear, 8)), 1);
    EXPECT_NEAR(at(nine, 1, 1), 255 * (1 - std::pow(clear, 9)), 1);
    EXPECT_EQ(at(eight, 0, 1), 0);
}

// Outlined text (and its shadow) is drawn in one pass per effect, looking as the eight copies of each
// line blended one over another did: the line drawn plain at the eight offsets in the outline's colour,
// then in its own, is the reference.
TEST_P(SdlGlyphAtlasTest, OutlinedTextIsOnePassForTheOutlineAndLooksAsItsEightCopies) {
    FontConfiguration config;
    config.fontFile = Resources::FontConfig::LatinFontFile;
    config.fontHeight = 400;  // 40 pixels
    config.textColor = Color::White;
    config.effects = {};
    config.effects.strokeEnabled = true;
    config.effects.strokeWidth = 20;  // the copies three pixels out
    config.effects.strokeColor = Color{20, 30, 160, 255};
    const std::u32string text = U"Play 8";
    const FormattedString line(text, 0);
    const auto draw = [&](SdlFont& font, float x, float y) {
        TextDrawCall call;
        call.lines = std::span<const FormattedString>(&line, 1);
        call.x = x;
        call.y = y;
        call.color = {1, 1, 1, 1};
        font.DrawText(call);
    };
    auto outlined = cache->Load(config);
    BeginFrame({90, 170, 60, 255});
    backend->ResetStats();
    draw(*outlined, 302.5f, 305);
    backend->FlushQuads();
    const int64_t outlinedVertices = backend->Stats().vertices;
    FinishFrame();
    const std::vector<uint8_t> drawn = Screen();

    FontConfiguration plain = config;
    plain.effects = {};
    plain.textColor = config.effects.strokeColor;
    auto copies = cache->Load(plain);
    FontConfiguration white = plain;
    white.textColor = Color::White;
    auto fill = cache->Load(white);
    BeginFrame({90, 170, 60, 255});
    backend->ResetStats();
    for (int k = 0; k < 8; ++k) {
        const float angle = static_cast<float>(k) * 0.785398f;
        draw(*copies, 302.5f + 30 * std::cos(angle), 305 + 30 * std::sin(angle));
    }
    draw(*fill, 302.5f, 305);
    backend->FlushQuads();
    const int64_t referenceVertices = backend->Stats().vertices;
    FinishFrame();
    const std::vector<uint8_t> reference = Screen();

    EXPECT_LE(outlinedVertices * 4, referenceVertices);
    int inked = 0, apart = 0, farApart = 0;
    for (size_t i = 0; i < drawn.size(); i += 4) {
        int most = 0;
        for (size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(drawn[i + c] - reference[i + c]));
        inked += reference[i + 2] > 120;  // the outline's blue or the white fill
        apart += most > 24;
        farApart += most > 96;
    }
    ASSERT_GT(inked, 1000);
    // Only edge pixels differ: the outline is filtered twice where the copies were once, and it fades
    // out past a glyph's last column where a copy stopped short at its square's edge.
    EXPECT_LT(apart, inked / 25);
    EXPECT_LT(farApart, inked / 200);
}

INSTANTIATE_TEST_SUITE_P(Drivers, SdlGlyphAtlasTest, ::testing::ValuesIn(kRenderDrivers), DriverName);

}  // namespace
}  // namespace corvx::testing
