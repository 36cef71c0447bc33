// Character widths and string measurement of the bitmap and headless fonts, the bitmap font's
// spacing and its character list, and the UTF-8 decoding that layout works in.
#include <gtest/gtest.h>

#include "visual/FontKit.h"
#include "visual/Image.h"

namespace corvx {
namespace {

using testing::MakeBitmapFont;
using testing::MakeHeadlessFont;

TEST(FontTest, StringWidthAddsTheSpacingBetweenCharactersOnly) {
    // Glyphs 10 wide, 2 units after each character but the last, spaces 5 wide.
    auto bitmap = MakeBitmapFont("abc", 10, 20, 2, 0, 5);
    auto headless = MakeHeadlessFont();
    headless->charOffset = 2;  // the headless font never adds it

    struct Case {
        const char* text;
        float bitmap;
        float headless;
    } cases[] = {
        {"", 0, 0},
        {"a", 10, 6},
        {"ab c", 10 + 2 + 10 + 2 + 5 + 2 + 10, 24},
        {"a?b", 10 + 2 + 0 + 2 + 10, 18},  // '?' is not in the list: no width, still spaced
        {"a*b", 10 + 2 + 0 + 2 + 10, 18},  // '*' measures nothing in the bitmap font
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(bitmap->StringWidth(std::string_view(c.text)), c.bitmap) << c.text;
        EXPECT_FLOAT_EQ(headless->StringWidth(std::string_view(c.text)), c.headless) << c.text;
    }
}

TEST(FontTest, InitTakesTheLineHeightFromQuadZeroAndMapsCharactersToQuads) {
    auto font = MakeBitmapFont("xyz", 12, 30);
    EXPECT_FLOAT_EQ(font->height, 30);
    EXPECT_FLOAT_EQ(font->LineHeight(), 30);
    EXPECT_EQ(font->GlyphQuad(U'x'), 0);
    EXPECT_EQ(font->GlyphQuad(U'z'), 2);
    EXPECT_EQ(font->GlyphQuad(U'q'), -1);
    EXPECT_FLOAT_EQ(font->GetCharWidth(U' '), 10);
    EXPECT_FLOAT_EQ(font->GetCharWidth(U'*'), 0);
    ASSERT_TRUE(font->charmap);
    EXPECT_EQ(font->GlyphImage(), font->charmap);
}

TEST(FontTest, AScaledFontDividesItsSpacingByOneAndAHalf) {
    auto texture = testing::MakeTexture(30, 20, {{0, 0, 10, 20}});
    texture->scaled = true;
    Font font;
    font.InitWithVariableSizeCharscharMapFileKerning("a", texture);
    ASSERT_TRUE(font.scaled);
    font.SetCharOffsetLineOffsetSpaceWidth(3, 6, 9);
    EXPECT_FLOAT_EQ(font.charOffset, 2);
    EXPECT_FLOAT_EQ(font.lineOffset, 4);
    EXPECT_FLOAT_EQ(font.spaceWidth, 6);
}

TEST(FontTest, CharactersBeyondTheAtlasQuadsAreMissingInsteadOfReadPastTheQuads) {
    auto texture = testing::MakeTexture(20, 20, {{0, 0, 10, 20}, {10, 0, 10, 20}});
    Font font;
    font.InitWithVariableSizeCharscharMapFileKerning("abcd", texture);
    EXPECT_EQ(font.GlyphQuad(U'b'), 1);
    EXPECT_EQ(font.GlyphQuad(U'c'), -1);
    EXPECT_FLOAT_EQ(font.GetCharWidth(U'd'), 0);
}

TEST(FontTest, ANullTextureIsRefused) {
    Font font;
    EXPECT_THROW(font.InitWithVariableSizeCharscharMapFileKerning("a", nullptr), std::logic_error);
}

TEST(FontTest, DisposeReleasesTheCharmapAndMayRunTwice) {
    auto font = MakeBitmapFont("ab", 10, 20);
    font->Dispose();
    font->Dispose();
    EXPECT_FALSE(font->charmap);
    EXPECT_TRUE(font->chars.empty());
    EXPECT_FLOAT_EQ(font->GetCharWidth(U'a'), 0);
}

TEST(HeadlessFontTest, ThePlaceholderImageIsMadeOnFirstUseAndKept) {
    int asked = 0;
    auto texture = testing::MakeTexture(16, 16, {{0, 0, 6, 10}});
    HeadlessFont font([&] {
        ++asked;
        return texture;
    });
    EXPECT_EQ(asked, 0);
    auto image = font.GlyphImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->texture, texture);
    EXPECT_EQ(font.GlyphImage(), image);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(font.GlyphQuad(U'\u00e9'), 0);
    EXPECT_FLOAT_EQ(font.LineHeight(), 10);
}

TEST(HeadlessFontTest, WithoutAPlaceholderThereIsNoGlyphImage) {
    HeadlessFont none;
    EXPECT_FALSE(none.GlyphImage());
    HeadlessFont empty([] { return std::shared_ptr<Texture2D>(); });
    EXPECT_FALSE(empty.GlyphImage());
}

TEST(DecodeUtf8Test, DecodesCodePointsAndReplacesMalformedBytes) {
    struct Case {
        std::string bytes;
        std::u32string expected;
    } cases[] = {
        {"a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", U"a\u00e9\u20ac\U0001F600"},
        {"\xff"
         "a",
         U"\uFFFDa"},
        {"\xe2\x82"
         "a",
         U"\uFFFDa"},                     // cut short by a plain byte
        {"\xe2\x82", U"\uFFFD"},          // cut short by the end
        {"\xc0\xaf", U"\uFFFD\uFFFD"},    // overlong lead and a stray continuation
        {"\xed\xa0\x80", U"\uFFFD"},      // a surrogate
        {"\xf4\x90\x80\x80", U"\uFFFD"},  // past U+10FFFF
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.expected);
}

}  // namespace
}  // namespace corvx
