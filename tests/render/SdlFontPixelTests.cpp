// Vector text on both drivers: drawn where it was measured, aligned, CJK text whose digits and
// punctuation come from the Latin face instead of boxes, and Japanese text elements whose silent line
// breaks take no room.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "content/FileContentStore.h"
#include "content/Resources.h"
#include "render/RenderTestDevice.h"
#include "render/SdlFont.h"
#include "render/SdlFontCache.h"
#include "render/SdlFontFace.h"
#include "visual/Text.h"

namespace corvx::testing {
namespace {

struct InkBox {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive pixel bounds
    int count = 0;
    bool Empty() const { return count == 0; }
    float CentreX() const { return (left + right + 1) / 2.0f; }
};

// Pixels brighter than the black background.
InkBox FindInk(const std::vector<uint8_t>& pixels, int width, int height) {
    InkBox box;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            if (p[0] + p[1] + p[2] < 3 * 96) continue;
            box.left = std::min(box.left, x), box.right = std::max(box.right, x);
            box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
            ++box.count;
        }
    }
    return box;
}

FontConfiguration Config(const char* file) {
    FontConfiguration config;
    config.fontFile = file;
    config.fontHeight = 300;  // 30 pixels on the test window
    config.textColor = Color::White;
    config.effects = {};
    return config;
}

class SdlFontPixelTest : public RenderDeviceTest {
protected:
    void SetUp() override {
        RenderDeviceTest::SetUp();
        if (IsSkipped()) return;
        cache = std::make_unique<SdlFontCache>(std::make_shared<FileContentStore>(CORVX_CONTENT_DIR));
    }

    // Draws one line at (x, y) in the box of `width`, returning the ink found on the screen.
    InkBox DrawLine(SdlFont& font, const std::u32string& text, float x, float y, float width, int align) {
        const FormattedString line(text, font.StringWidth(text));
        TextDrawCall call;
        call.lines = std::span<const FormattedString>(&line, 1);
        call.x = x;
        call.y = y;
        call.width = width;
        call.align = align;
        call.color = {1, 1, 1, 1};
        BeginFrame({0, 0, 0, 255});
        font.DrawText(call);
        FinishFrame();
        return FindInk(Screen(), Width, Height);
    }

    std::unique_ptr<SdlFontCache> cache;
};

TEST_P(SdlFontPixelTest, TextIsDrawnWhereItWasMeasured) {
    auto font = cache->Load(Config(Resources::FontConfig::LatinFontFile));
    EXPECT_NEAR(font->FontHeight(), 300, 0.01);
    const float width = font->StringWidth(std::u32string_view(U"HIH"));
    const InkBox ink = DrawLine(*font, U"HIH", 300, 200, 0, 1);
    ASSERT_FALSE(ink.Empty());
    // 'H' has a small side bearing on both sides: the ink sits inside the measured box, close to its ends.
    EXPECT_NEAR(ink.left, 30 + 1, 2);
    EXPECT_NEAR(ink.right + 1, (300 + width) / 10 - 1, 2);
    EXPECT_GE(ink.top, 20);
    EXPECT_LE(ink.bottom, 50);
    // The capital's height is about three quarters of an em.
    EXPECT_GT(ink.bottom - ink.top, 12);
}

TEST_P(SdlFontPixelTest, CentredAndRightAlignedTextSitInTheirBox) {
    auto font = cache->Load(Config(Resources::FontConfig::LatinFontFile));
    const InkBox centred = DrawLine(*font, U"OXO", 200, 300, 2000, 2);
    ASSERT_FALSE(centred.Empty());
    EXPECT_NEAR(centred.CentreX(), (200 + 1000) / 10.0f, 2);
    const float width = font->StringWidth(std::u32string_view(U"OXO"));
    const InkBox right = DrawLine(*font, U"OXO", 200, 300, 2000, 3);
    EXPECT_NEAR(right.right + 1, 220, 2);
    EXPECT_NEAR(right.left, (2200 - width) / 10, 2);
}

TEST_P(SdlFontPixelTest, CjkTextTakesDigitsAndPunctuationFromTheLatinFace) {
    auto cjk = cache->Load(Config(Resources::FontConfig::CjkFontFile));
    // Droid has one regular weight: its Latin letters and digits come from the regular DejaVu.
    auto latin = cache->Load(Config(Resources::FontConfig::LatinRegularFontFile));
    for (char32_t c : std::u32string(U"スター:8OK")) EXPECT_TRUE(cjk->CanDraw(c)) << static_cast<int>(c);
    EXPECT_EQ(cjk->Choose(U'ス').face, 0);
    ASSERT_GE(cjk->Choose(U'8').face, 1);
    EXPECT_EQ(cjk->Faces()[static_cast<size_t>(cjk->Choose(U'8').face)]->Path(),
              std::string("fonts/") + Resources::FontConfig::LatinRegularFontFile);

    // The digit drawn through the CJK font is the Latin face's digit at the same size, not a box.
    const InkBox fromCjk = DrawLine(*cjk, U"8", 300, 200, 0, 1);
    const InkBox fromLatin = DrawLine(*latin, U"8", 300, 200, 0, 1);
    ASSERT_FALSE(fromCjk.Empty());
    EXPECT_NEAR(fromCjk.right - fromCjk.left, fromLatin.right - fromLatin.left, 1);
    EXPECT_NEAR(fromCjk.bottom - fromCjk.top, fromLatin.bottom - fromLatin.top, 1);
    EXPECT_NEAR(fromCjk.count, fromLatin.count, fromLatin.count * 0.15);

    // The whole string lands inside its measured width.
    const std::u32string text = U"スター: 8";
    const float width = cjk->StringWidth(std::u32string_view(text));
    const InkBox line = DrawLine(*cjk, text, 100, 200, 0, 1);
    EXPECT_NEAR(line.left, 10, 3);
    EXPECT_NEAR(line.right + 1, (100 + width) / 10, 3);
}

TEST_P(SdlFontPixelTest, MaximumHeightOfOneLineDrawsOneLine) {
    auto font = cache->Load(Config(Resources::FontConfig::LatinFontFile));
    const FormattedString lines[2] = {{U"II", font->StringWidth(std::u32string_view(U"II"))},
                                      {U"II", font->StringWidth(std::u32string_view(U"II"))}};
    TextDrawCall call;
    call.lines = lines;
    call.x = 100;
    call.y = 100;
    call.color = {1, 1, 1, 1};
    call.lineAdvance = 0;
    call.maxHeight = std::trunc(font->FontHeight());
    BeginFrame({0, 0, 0, 255});
    font->DrawText(call);
    FinishFrame();
    const InkBox ink = FindInk(Screen(), Width, Height);
    ASSERT_FALSE(ink.Empty());
    EXPECT_LT(ink.bottom, 100 / 10 + 30);  // nothing of the second line, which starts at 40 px
}

TEST_P(SdlFontPixelTest, JapaneseTextIsCentredAsDrawnWhateverItsSilentBreaks) {
    // The quit question as the game ships it, with the '*' the content generator puts wherever a line may
    // break, in the popup's font as the game configures it for Japanese (three times the size, so that
    // its glyphs are large on the small test window).
    std::ifstream file(std::string(CORVX_CONTENT_DIR) + "/locales/ja.json", std::ios::binary);
    const std::string question =
        nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(file), {})).at("menu").at("QUIT");
    ASSERT_NE(question.find('*'), std::string::npos) << question;
    std::string unbroken = question;
    std::erase(unbroken, '*');
    auto font =
        cache->Load(Resources::FontConfig::GetConfiguration(Resources::Fnt::BigFont, Language::LANGJA));
    const auto draw = [&](const std::string& caption, float boxWidth, float& width) {
        auto text = std::make_shared<Text>();
        text->InitWithFont(font);
        text->align = Text::ALIGN_CENTER;
        text->scale = 3;
        text->x = 100;
        text->y = 300;
        text->SetStringandWidth(caption, boxWidth);
        width = static_cast<float>(text->width);
        BeginFrame({0, 0, 0, 255});
        text->Draw();
        FinishFrame();
        EXPECT_EQ(text->formattedStrings.size(), 1u) << caption;
        return FindInk(Screen(), Width, Height);
    };

    // A box of the text's own width (a caption, a button's label) holds its ink from end to end: the
    // breaks, never drawn, take none of it.
    float own = 0;
    const InkBox fitted = draw(question, -1, own);
    float ownUnbroken = 0;
    draw(unbroken, -1, ownUnbroken);
    ASSERT_FALSE(fitted.Empty());
    EXPECT_NEAR(own, ownUnbroken, 1);
    EXPECT_GE(fitted.left, 10 - 1);
    EXPECT_LE(fitted.right + 1, (100 + own) / 10 + 1);
    EXPECT_NEAR(fitted.CentreX(), (100 + own / 2) / 10, 3);

    // In a wider box the line is centred as the same line without breaks is.
    float box = 0;
    const InkBox centred = draw(question, 2400, box);
    const InkBox reference = draw(unbroken, 2400, box);
    ASSERT_FALSE(centred.Empty());
    EXPECT_NEAR(centred.CentreX(), reference.CentreX(), 1);
    EXPECT_NEAR(centred.CentreX(), (100 + 2400 / 2) / 10.0f, 3);
}

INSTANTIATE_TEST_SUITE_P(Drivers, SdlFontPixelTest, ::testing::ValuesIn(kRenderDrivers), DriverName);

TEST_P(SdlFontPixelTest, WhatLiesOutsideTheWindowCostsNothingAndTheRestIsDrawnAsEver) {
    auto font = cache->Load(Config(Resources::FontConfig::CjkFontFile));
    const std::u32string glyph = U"字";
    const float glyphWidth = font->StringWidth(std::u32string_view(glyph));
    // Drawn with the lines given, at (100, 100) in a box one unit wide: the ink and what it cost.
    struct Drawn {
        std::vector<uint8_t> screen;
        int64_t vertices = 0;
    };
    const auto draw = [&](const std::vector<FormattedString>& lines, int align) {
        TextDrawCall call;
        call.lines = lines;
        call.x = 100;
        call.y = 100;
        call.width = 1;
        call.align = align;
        call.color = {1, 1, 1, 1};
        backend->ResetStats();
        BeginFrame({0, 0, 0, 255});
        font->DrawText(call);
        FinishFrame();
        return Drawn{Screen(), backend->Stats().vertices};
    };
    // A character a line, 30 pixels a line: the 144 pixels of the window show five lines.
    const std::vector<FormattedString> tall(400, FormattedString(glyph, glyphWidth));
    const Drawn all = draw(tall, 1);
    const Drawn fitting = draw(std::vector<FormattedString>(tall.begin(), tall.begin() + 8), 1);
    ASSERT_GT(fitting.vertices, 0);
    EXPECT_EQ(all.vertices, fitting.vertices);
    EXPECT_EQ(all.screen, fitting.screen);

    // One line of 3000 characters centred on a box one unit wide: about 9000 pixels each way, of which
    // the window shows 256.
    const std::u32string wide(3000, glyph[0]);
    const Drawn line = draw({FormattedString(wide, glyphWidth * 3000)}, 2);
    const int64_t perGlyph = draw({FormattedString(glyph, glyphWidth)}, 1).vertices;
    ASSERT_GT(perGlyph, 0);
    const auto inWindow = static_cast<int64_t>(std::ceil(2560 / glyphWidth)) + 4;
    EXPECT_GT(line.vertices, 0);
    EXPECT_LE(line.vertices, perGlyph * inWindow);
}

}  // namespace
}  // namespace corvx::testing
