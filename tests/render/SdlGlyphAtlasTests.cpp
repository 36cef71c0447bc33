// The glyph atlas starts small and doubles when full: a screen with little text keeps a small texture,
// and text drawn after the atlas grew lands where it did before.
#include <gtest/gtest.h>

#include <memory>
#include <string>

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
    // A glyph that no atlas holds is not drawn.
    EXPECT_EQ(Find(U'W', 1500, restarted), nullptr);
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

INSTANTIATE_TEST_SUITE_P(Drivers, SdlGlyphAtlasTest, ::testing::ValuesIn(kRenderDrivers), DriverName);

}  // namespace
}  // namespace corvx::testing
