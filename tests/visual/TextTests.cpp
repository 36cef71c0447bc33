// Text layout: word wrap, alignment, the height limit with its dots, element sizes, ping-pong
// scrolling, and what a text hands the render backend or its vector font.
#include <gtest/gtest.h>

#include <cmath>

#include "app/HeadlessAssetPlatform.h"
#include "content/ResourceMgr.h"
#include "graphics/Renderer.h"
#include "platform/IAssetPlatform.h"
#include "platform/IRenderBackend.h"
#include "support/RecordingRenderBackend.h"
#include "support/TempContentFolder.h"
#include "visual/FontKit.h"
#include "visual/Image.h"
#include "visual/ImageMultiDrawer.h"
#include "visual/Text.h"

namespace corvx {
namespace {

using testing::MakeBitmapFont;
using testing::MakeHeadlessFont;
using testing::RecordingVectorFont;
using testing::RenderCall;
using testing::ScopedRecordingBackend;

// Takes the lines as laid out, before any height limit or the removal of silent breaks for
// drawing.
std::vector<std::u32string> Lines(const Text& text) {
    std::vector<std::u32string> lines;
    for (const FormattedString& line : text.formattedStrings) lines.push_back(line.line);
    return lines;
}

// SetStringandWidth does the layout, so options such as align, scale or maxHeight have to be set
// between this call and that one.
std::shared_ptr<Text> MakeText(std::shared_ptr<FontGeneric> font) {
    auto text = std::make_shared<Text>();
    text->InitWithFont(std::move(font));
    return text;
}

// Top-left corners of the glyph quads laid out, in order.
std::vector<Vector> GlyphCorners(const Text& text) {
    // Spaces and unknown characters have no quad, so an index into this list counts visible glyphs
    // and not characters of the string.
    std::vector<Vector> corners;
    for (const auto& drawer : text.multiDrawers)
        for (int i = 0; i < drawer->totalQuads; ++i)
            corners.push_back({drawer->vertices[i].tlX, drawer->vertices[i].tlY});
    return corners;
}

// The headless font: every character 6 units, lines 10.
TEST(TextLayoutTest, WrapsAParagraphIntoLinesThatFitTheWidth) {
    struct Case {
        const char* name;
        std::string text;
        float width;
        bool wrapLongWords;
        std::vector<std::u32string> lines;
    } cases[] = {
        // 42 fits "aaa bbb" exactly; the space at the break starts neither line.
        {"three words", "aaa bbb ccc", 42, false, {U"aaa bbb", U"ccc"}},
        {"all fit", "aaa bbb ccc", 66, false, {U"aaa bbb ccc"}},
        {"one word per line", "aaa bbb ccc", 20, false, {U"aaa", U"bbb", U"ccc"}},
        {"trailing newline adds no line", "word\n", 100, false, {U"word"}},
        {"blank line kept", "one\n\ntwo", 100, false, {U"one", U"", U"two"}},
        {"spaces after a newline dropped", "one\n  two", 100, false, {U"one", U"two"}},
        {"star is a silent break", "aaa*bbb", 30, false, {U"aaa", U"bbb"}},
        {"long word kept whole", "abcdefghij", 30, false, {U"abcdefghij"}},
        {"long word split where it stops fitting", "abcdefghij", 30, true, {U"abcde", U"fghij"}},
        {"long word after a short one", "ab abcdefgh", 30, true, {U"ab", U"abcde", U"fgh"}},
        {"a glyph wider than the box alone", "abc", 4, true, {U"a", U"b", U"c"}},
        // An address breaks after its last '/' or '.' that fits, never inside a part.
        {"address at its slashes", "ab.cd/community", 60, true, {U"ab.cd/", U"community"}},
        {"address at its dots", "www.abc.example", 60, true, {U"www.abc.", U"example"}},
        {"address part wider than the box", "a/abcdefghijkl", 30, true, {U"a/", U"abcde", U"fghij", U"kl"}},
        {"empty text", "", 100, false, {}},
    };
    for (const Case& c : cases) {
        // A new text per case, so no option or line is left over from the one before.
        auto text = MakeText(MakeHeadlessFont());
        text->wrapLongWords = c.wrapLongWords;
        text->SetStringandWidth(c.text, c.width);
        EXPECT_EQ(Lines(*text), c.lines) << c.name;
    }
}

// With keepLastWordCompany (the tutorial texts) a wrapped text never ends on one word alone.
TEST(TextLayoutTest, ALoneLastWordTakesTheWordBeforeItWhenBothFit) {
    // In the first case filling each line gives "aaa bbb" and "ccc". Moving "bbb" down makes a
    // last line of 7 * 6 = 42, which still fits. In the third the pair would need 11 * 6 = 66
    // against 54, so the lone word stays.
    struct Case {
        const char* name;
        std::string text;
        float width;
        std::vector<std::u32string> lines;
    } cases[] = {
        {"lone word joined", "aaa bbb ccc", 42, {U"aaa", U"bbb ccc"}},
        {"two words already", "aa bb cc dd", 30, {U"aa bb", U"cc dd"}},
        {"the pair would not fit", "aaa bbbbb ccccc", 54, {U"aaa bbbbb", U"ccccc"}},
        {"a paragraph's end kept", "aaa bbb\nccc", 100, {U"aaa bbb", U"ccc"}},
        {"a silent break is a word's end", "aa*bb*cc", 30, {U"aa", U"bb*cc"}},
        {"one line", "aaa bbb", 100, {U"aaa bbb"}},
        {"a single word line before", "aaaaa bbbbb", 30, {U"aaaaa", U"bbbbb"}},
    };
    for (const Case& c : cases) {
        auto text = MakeText(MakeHeadlessFont());
        text->keepLastWordCompany = true;
        text->SetStringandWidth(c.text, c.width);
        EXPECT_EQ(Lines(*text), c.lines) << c.name;
    }
}

TEST(TextLayoutTest, LinesKeepTheirMeasuredWidthAndScaleWidensTheLimit) {
    auto text = MakeText(MakeHeadlessFont());
    text->scale = 0.5f;
    // The limit is 42 / 0.5 = 84 font units: "aaa bbb ccc" (66) fits on one line.
    text->SetStringandWidth("aaa bbb ccc", 42);
    ASSERT_EQ(text->formattedStrings.size(), 1u);
    // Line widths are kept in font units, without the scale, so they compare with the limit of 84
    // and not with 42.
    EXPECT_FLOAT_EQ(text->formattedStrings[0].width, 66);
}

TEST(TextLayoutTest, WidthMinusOneMakesTheBoxTheStringsOwnWidth) {
    auto text = MakeText(MakeHeadlessFont());
    text->scale = 2;
    text->SetStringandWidth("abc de", -1);
    // The extra 0.1 leaves room for rounding when the string is measured against its own width. It
    // disappears again in the whole-number width of 72.
    EXPECT_FLOAT_EQ(text->wrapWidth, 36 * 2 + 0.1f);
    EXPECT_EQ(Lines(*text), std::vector<std::u32string>{U"abc de"});
    EXPECT_EQ(text->width, 72);
    // One line of 10: for this font the scale widens the box but does not change the height.
    EXPECT_EQ(text->height, 10);
}

TEST(TextLayoutTest, CreateWithFontandStringLaysTheStringOutOnOneLine) {
    auto text = Text::CreateWithFontandString(MakeHeadlessFont(), "hello there");
    EXPECT_EQ(Lines(*text), std::vector<std::u32string>{U"hello there"});
    EXPECT_EQ(text->width, 66);
    EXPECT_EQ(text->align, Text::ALIGN_LEFT);
    // Eleven characters, but the space has no quad.
    EXPECT_EQ(text->glyphCount, 10);
}

// Fonts looked up by name through a fresh resource manager over the headless platform.
class TextByFontNameTest : public ::testing::Test {
protected:
    // Both globals are saved when the fixture is constructed, before SetUp replaces them.
    std::shared_ptr<ResourceMgr> previousManager = ResourceMgr::Shared();
    std::shared_ptr<IAssetPlatform> previousPlatform = AssetPlatform::Current;
    testing::TempContentFolder content;

    void SetUp() override {
        // The headless font's placeholder glyph comes from "hud_ui".
        content.Write("images/image_dimensions.json", R"({"images": {"hud_ui": {"w": 64, "h": 32}}})");
        content.Write("images/hud_ui.json", R"({"frames": [{"frame": {"x": 0, "y": 0, "w": 6, "h": 10}}]})");
        ResourceMgr::Shared(std::make_shared<ResourceMgr>());
        AssetPlatform::Current = std::make_shared<HeadlessAssetPlatform>(content.Root().string());
    }
    void TearDown() override {
        // The replacements point at a temporary folder that goes away with the fixture; left in
        // place, they would break later tests in the same process.
        ResourceMgr::Shared(previousManager);
        AssetPlatform::Current = previousPlatform;
    }
};

TEST_F(TextByFontNameTest, CreateWithFontandStringLooksTheFontUp) {
    auto text = Text::CreateWithFontandString("small_font", "hi there");
    EXPECT_TRUE(std::dynamic_pointer_cast<HeadlessFont>(text->font));
    EXPECT_EQ(Lines(*text), std::vector<std::u32string>{U"hi there"});
    EXPECT_EQ(text->width, 48);
    EXPECT_EQ(text->glyphCount, 7);

    // An unknown name yields a usable text without a font, not an exception and not a null
    // pointer; its layout is simply empty.
    auto unknown = Text::CreateWithFontandString("no_such_font", "hi");
    EXPECT_FALSE(unknown->font);
    EXPECT_TRUE(unknown->formattedStrings.empty());
    EXPECT_EQ(unknown->glyphCount, 0);
}

TEST(TextLayoutTest, AlignmentPlacesEachLineInTheBox) {
    // The second line, "ccc", is 18 wide in a box of 42, which leaves 24: none of it goes before a
    // left-aligned line, 12 before a centred one and 24 before a right-aligned one. A value of 3
    // is placed like 4.
    struct Case {
        int align;
        float secondLineX;
    } cases[] = {{1, 0}, {2, (42 - 18) / 2.0f}, {4, 42 - 18}, {3, 42 - 18}};
    for (const Case& c : cases) {
        auto text = MakeText(MakeHeadlessFont());
        text->align = c.align;
        text->SetStringandWidth("aaa bbb ccc", 42);
        const std::vector<Vector> corners = GlyphCorners(*text);
        ASSERT_EQ(corners.size(), 9u) << c.align;
        EXPECT_EQ(corners[0], (Vector{0, 0})) << "the first line fills the box";
        // The space has no quad but still moves the pen: the first b is the fifth character, 4 * 6
        // = 24.
        EXPECT_EQ(corners[3], (Vector{24, 0})) << "after the space";
        EXPECT_EQ(corners[6], (Vector{c.secondLineX, 10})) << c.align;
        EXPECT_EQ(corners[8], (Vector{c.secondLineX + 12, 10})) << c.align;
        EXPECT_EQ(text->height, 20);
        EXPECT_EQ(text->width, 42);
    }
}

TEST(TextLayoutTest, BitmapGlyphsAreSpacedAndMissingCharactersSkipped) {
    // Glyphs of 10 x 20, spacing 2, line offset 4, space width 5. On the first line the pen goes
    // 0, 12 after the a, 14 after the unknown character, 26 after the b and 33 after the space.
    auto font = MakeBitmapFont("ab", 10, 20, 2, 4, 5);
    auto text = MakeText(font);
    text->SetStringandWidth("a?b a\nb", 200);
    EXPECT_EQ(text->glyphCount, 4);
    const std::vector<Vector> corners = GlyphCorners(*text);
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_EQ(corners[0], (Vector{0, 0}));
    EXPECT_EQ(corners[1], (Vector{14, 0})) << "'?' takes only the spacing";
    EXPECT_EQ(corners[2], (Vector{33, 0})) << "the space is 5 plus spacing";
    EXPECT_EQ(corners[3], (Vector{0, 24})) << "a line is 20 plus the line offset";
    // Two lines: (20 + 4) * 2 - 4.
    EXPECT_EQ(text->height, 44);
}

TEST(TextLayoutTest, AHeightLimitEndsTheLastVisibleLineWithDots) {
    auto font = MakeBitmapFont("abc.", 10, 20, 0, 0, 10);
    auto text = MakeText(font);
    // Two lines of 20 fit, so the third is cut and the second has to carry the dots.
    text->maxHeight = 40;
    text->SetStringandWidth("aaa\nbbb\nccc", 200);
    // The limit affects only the glyphs; the layout keeps all three lines.
    EXPECT_EQ(text->formattedStrings.size(), 3u);
    const std::vector<Vector> corners = GlyphCorners(*text);
    ASSERT_EQ(corners.size(), 9u);
    EXPECT_EQ(corners[3], (Vector{0, 20}));
    EXPECT_EQ(corners[6], (Vector{30, 20})) << "dots follow the last character";
    EXPECT_EQ(corners[8], (Vector{50, 20}));
    // Glyph 8 is the last dot, and '.' is the fourth character of the font, hence quad 3.
    EXPECT_EQ(text->multiDrawers[0]->texCoordinates[8], font->charmap->texture->QuadCoordsAt(3));
    EXPECT_EQ(text->height, 40);
}

TEST(TextLayoutTest, DotsThatWouldNotFitReplaceTheLastCharacter) {
    auto font = MakeBitmapFont("abc.", 10, 20, 0, 0, 10);
    auto text = MakeText(font);
    // 45 holds two whole lines of 20; the remaining 5 units do not count as a line.
    text->maxHeight = 45;
    // After the third 'b' the pen is at 30: 30 + three dots (30) + a space (10) passes 60.
    text->SetStringandWidth("aaa\nbbbb\nccc", 60);
    ASSERT_EQ(text->formattedStrings.size(), 3u);
    const std::vector<Vector> corners = GlyphCorners(*text);
    // Added after the fourth b, the dots would run from 40 to 70, past the box of 60.
    ASSERT_EQ(corners.size(), 9u) << "3 + 3 + the dots; the fourth b is dropped";
    EXPECT_EQ(corners[6], (Vector{30, 20}));
    EXPECT_EQ(text->glyphCount, 9);
}

TEST(TextLayoutTest, WithoutADotGlyphACutTextJustEnds) {
    auto text = MakeText(MakeBitmapFont("ab", 10, 20));
    // Room for one line only. The font has no '.', so the two glyphs of that line are all that is
    // laid out.
    text->maxHeight = 20;
    text->SetStringandWidth("aa\nbb", 200);
    EXPECT_EQ(text->glyphCount, 2);
}

TEST(TextLayoutTest, AZeroLineHeightDoesNotDivideByZero) {
    // Glyphs of no height and no line offset: every line fits any height limit.
    auto text = MakeText(MakeBitmapFont("ab", 10, 0));
    text->maxHeight = 30;
    text->SetStringandWidth("aa\nbb\nab", 200);
    // All three lines are laid out in full and no dots are added.
    EXPECT_EQ(text->glyphCount, 6);
    EXPECT_EQ(text->height, 0);
}

TEST(TextLayoutTest, ATextEndingInAStarOrInUnknownCharactersKeepsItsLastLine) {
    auto headless = MakeText(MakeHeadlessFont());
    headless->SetStringandWidth("ab*", 100);
    // The star has nothing after it to break off, so it stays in the stored line and must not cost
    // the text its only line.
    EXPECT_EQ(Lines(*headless), std::vector<std::u32string>{U"ab*"});

    // Characters the bitmap font lacks measure nothing; their line is still a line.
    auto bitmap = MakeText(MakeBitmapFont("ab", 10, 20));
    bitmap->SetStringandWidth("ab\n??", 100);
    EXPECT_EQ(Lines(*bitmap), (std::vector<std::u32string>{U"ab", U"??"}));
}

TEST(TextLayoutTest, LongTextsWrapIntoAsManyLinesAsTheyNeed) {
    std::string paragraph;
    for (int i = 0; i < 600; ++i) paragraph += "word ";
    auto text = MakeText(MakeHeadlessFont());
    text->SetStringandWidth(paragraph, 30);
    ASSERT_EQ(text->formattedStrings.size(), 600u);
    // Two words would need 9 * 6 = 54, so each gets a line. Here no break follows the final space,
    // so the last line keeps it.
    EXPECT_EQ(text->formattedStrings.back().line, U"word ");
    EXPECT_EQ(text->glyphCount, 2400);
    // The d of the last word: three characters in, 3 * 6 = 18, on line index 599 at 10 units a
    // line.
    EXPECT_EQ(GlyphCorners(*text).back(), (Vector{18, 5990}));
    EXPECT_EQ(text->height, 6000);
}

TEST(TextLayoutTest, GlyphBatchesSplitPastTheIndexLimit) {
    const int glyphs = ImageMultiDrawer::MaxQuadsPerDraw + 808;
    auto text = MakeText(MakeHeadlessFont());
    text->SetStringandWidth(std::string(glyphs, 'x'), -1);
    EXPECT_EQ(text->glyphCount, glyphs);
    ASSERT_EQ(text->multiDrawers.size(), 2u);
    EXPECT_EQ(text->multiDrawers[0]->totalQuads, ImageMultiDrawer::MaxQuadsPerDraw);
    EXPECT_EQ(text->multiDrawers[1]->totalQuads, 808);
    // Quad 807 is the last of the second batch. Its position goes on from the first batch, so
    // splitting must not reset the pen.
    EXPECT_FLOAT_EQ(text->multiDrawers[1]->vertices[807].tlX, 6.0f * (glyphs - 1));
}

TEST(TextLayoutTest, ANewStringReplacesTheBatches) {
    auto text = MakeText(MakeHeadlessFont());
    text->SetStringandWidth("abc", -1);
    // Held here so that the old batch can still be examined after the text has let go of it.
    auto first = text->multiDrawers.at(0);
    text->SetStringandWidth("  ", -1);
    EXPECT_EQ(text->glyphCount, 0);
    // Two spaces have no quads, so not even an empty batch is created.
    EXPECT_TRUE(text->multiDrawers.empty());
    EXPECT_EQ(first->totalQuads, 0) << "the old batch is disposed";
}

TEST(TextLayoutTest, TheVectorFontSizesTheTextFromItsLineHeightAndAdvance) {
    auto font = std::make_shared<RecordingVectorFont>();
    font->lineOffset = 6;
    font->extraHeight = 3;
    auto text = MakeText(font);
    text->scale = 0.5f;
    text->lineSpacing = 2;
    // Advance: (40 + 6) * 0.5 * 2 - 40 * 0.5 = 26.
    EXPECT_FLOAT_EQ(text->LineAdvanceOffset(), 26);
    text->SetStringandWidth("aa bb cc", 50);  // limit 100: "aa bb" (100) then "cc"
    ASSERT_EQ(text->formattedStrings.size(), 2u);
    // Two lines of 20 + 26, less the gap after the last one, plus the extra height: 92 - 26 + 3 =
    // 69.
    EXPECT_EQ(text->height, static_cast<int>((20 + 26) * 2 - 26 + 3));
    EXPECT_EQ(text->width, 50);
    // A vector font draws its lines itself, so no glyph quads are prepared.
    EXPECT_TRUE(text->multiDrawers.empty());

    text->maxHeight = 30;
    // Laid out again because the new height limit takes effect in the layout; 69 is cut to 30.
    text->SetStringandWidth("aa bb cc", 50);
    EXPECT_EQ(text->height, 30);
}

class PingPongTest : public ::testing::Test {
protected:
    std::shared_ptr<Text> text = MakeText(MakeHeadlessFont());

    void SetUp() override {
        text->pingPongEnabled = true;
        text->SetStringandWidth(std::string(84, 'x'), -1);  // 504 units wide
        text->pingPongClipWidth = 304;                      // 200 units too wide
    }
    void Run(int steps) {
        // 0.125 has an exact binary form, so twenty steps add up to exactly 2.5 s and the pauses
        // end on the expected step.
        for (int i = 0; i < steps; ++i) text->Update(0.125f);
    }
};

TEST_F(PingPongTest, WaitsMovesAcrossWaitsAndComesBack) {
    EXPECT_FLOAT_EQ(text->GetPingPongOverflow(), 200);
    Run(20);  // the first 2.5 s pause
    EXPECT_TRUE(text->pingPongStarted);
    EXPECT_FLOAT_EQ(text->pingPongOffset, 0);
    // 1.25 s at 80 units per second gives 100, half of the overflow.
    Run(10);
    EXPECT_FLOAT_EQ(text->pingPongOffset, 100);
    Run(10);  // 200 units at 80 per second
    EXPECT_FLOAT_EQ(text->pingPongOffset, 200);
    EXPECT_EQ(text->pingPongDirection, -1);
    Run(20);  // the pause at the far end
    EXPECT_FLOAT_EQ(text->pingPongOffset, 200);
    // The pause ended with the previous step, so this one moves a full 0.125 * 80 = 10 units back.
    Run(1);
    EXPECT_FLOAT_EQ(text->pingPongOffset, 190);
    Run(19);
    EXPECT_FLOAT_EQ(text->pingPongOffset, 0);
    EXPECT_EQ(text->pingPongDirection, 1);
    // Back at the start the pause is loaded again, so the cycle repeats with the same timing.
    EXPECT_FLOAT_EQ(text->pingPongPauseTimer, 2.5f);
}

TEST_F(PingPongTest, ATextThatFitsResetsItsOffset) {
    Run(30);
    ASSERT_GT(text->pingPongOffset, 0);
    // Wider than the 504 units of text, so nothing overflows. The offset of 100 must be dropped by
    // the next update, or the text would stay shifted.
    text->pingPongClipWidth = 600;
    Run(1);
    EXPECT_FLOAT_EQ(text->pingPongOffset, 0);
}

TEST(PingPongClipTest, TheClipWidthComesFromTheParentOrTheBox) {
    auto text = MakeText(MakeHeadlessFont());
    text->SetStringandWidth("abc", 90);
    EXPECT_FLOAT_EQ(text->EffectivePingPongClipWidth(), 90) << "no parent: the wrap width";
    auto parent = std::make_shared<BaseElement>();
    parent->width = 400;
    parent->AddChild(text);
    // 400 less a margin of 60 on either side. A clip width set on the text itself takes precedence
    // over the parent, as the last check shows.
    EXPECT_FLOAT_EQ(text->EffectivePingPongClipWidth(), 280);
    text->pingPongClipWidth = 120;
    EXPECT_FLOAT_EQ(text->EffectivePingPongClipWidth(), 120);
}

class TextDrawTest : public ::testing::Test {
protected:
    ScopedRecordingBackend backend;
};

TEST_F(TextDrawTest, GlyphBatchesAreDrawnAtTheTextsPosition) {
    auto text = MakeText(MakeHeadlessFont());
    text->x = 100;
    text->y = 50;
    text->SetStringandWidth("ab c", -1);
    text->Draw();

    const auto lists = backend->Find("DrawTriangleList");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0]->indices.size(), 18u) << "three glyphs";
    const RenderCall& list = *lists[0];
    // Vertex 8 is the top-left corner of the third quad, the c, which stands behind two letters
    // and a space: 3 * 6 = 18. The vertices are relative to the text, and the matrix adds its
    // position.
    const Vector3 cTopLeft = list.modelView.TransformPoint(list.texturedVertices.at(8).position);
    EXPECT_FLOAT_EQ(cTopLeft.X, 100 + 18);
    EXPECT_FLOAT_EQ(cTopLeft.Y, 50);
    EXPECT_EQ(backend->Last("BindTexture").texture, text->multiDrawers[0]->image->texture);
    EXPECT_EQ(backend->Matrices.ModelView, Matrix::Identity()) << "the translation is undone";
    EXPECT_EQ(backend->Matrices.SavedCount(), 0);
}

TEST_F(TextDrawTest, ALongTextDrawsOneListPerBatch) {
    auto text = MakeText(MakeHeadlessFont());
    text->SetStringandWidth(std::string(ImageMultiDrawer::MaxQuadsPerDraw + 10, 'x'), -1);
    text->Draw();
    const auto lists = backend->Find("DrawTriangleList");
    ASSERT_EQ(lists.size(), 2u);
    // Six indices for each quad, two triangles; the ten glyphs left over make the 60 of the second
    // list.
    EXPECT_EQ(lists[0]->indices.size(), 6u * ImageMultiDrawer::MaxQuadsPerDraw);
    EXPECT_EQ(lists[1]->indices.size(), 60u);
}

TEST_F(TextDrawTest, ATextWithoutGlyphsDrawsNothing) {
    auto text = MakeText(MakeHeadlessFont());
    // Only spaces and a silent break, so there are no batches and Draw must not issue an empty
    // list.
    text->SetStringandWidth(" * ", 100);
    text->Draw();
    EXPECT_EQ(backend->Count("DrawTriangleList"), 0);
}

TEST_F(TextDrawTest, AVectorTextNeverDrawsItsSilentBreaks) {
    // Japanese and Chinese texts carry a '*' wherever a line may break: the layout breaks there, the font
    // is handed the lines without them.
    auto font = std::make_shared<RecordingVectorFont>();
    auto text = MakeText(font);
    text->SetStringandWidth("ab*cd*ef", 10000);
    text->Draw();
    ASSERT_EQ(font->drawn.size(), 1u);
    ASSERT_EQ(font->drawn[0].lines.size(), 1u);
    // The stars are taken out of the lines handed to the font, while the stored lines keep them.
    EXPECT_EQ(font->drawn[0].lines[0].line, U"abcdef");
    EXPECT_EQ(Lines(*text), std::vector<std::u32string>{U"ab*cd*ef"});
}

TEST_F(TextDrawTest, AVectorTextHandsItsFontOneDrawCall) {
    auto font = std::make_shared<RecordingVectorFont>();
    auto parent = std::make_shared<BaseElement>();
    parent->width = 400;
    // Set by hand because the parent is never drawn in this test; the text's x becomes 30 + 10 =
    // 40.
    parent->drawX = 30;
    auto text = MakeText(font);
    text->parentAnchor = Anchor::TopLeft;
    text->x = 10;
    text->y = 20;
    text->align = Text::ALIGN_CENTER;
    text->pingPongEnabled = true;
    text->useTextColor = true;
    text->textColor = {1, 0, 0, 1};
    text->color = {1, 1, 1, 0.5f};
    parent->AddChild(text);
    text->SetStringandWidth(std::string(20, 'x'), -1);  // 400 wide, 120 past the 280 clip
    // The font gets this colour, the element's colour and the text colour as three separate
    // values, so the text must not mix them beforehand.
    Renderer::SetColor({200, 100, 50, 255});
    text->Draw();

    ASSERT_EQ(font->drawn.size(), 1u);
    const TextDrawCall& call = font->drawn[0].call;
    ASSERT_EQ(font->drawn[0].lines.size(), 1u);
    EXPECT_FLOAT_EQ(font->drawn[0].lines[0].width, 400);
    EXPECT_FLOAT_EQ(call.x, 40);
    EXPECT_FLOAT_EQ(call.y, 20);
    // The wrap width, with the 0.1 that a width of -1 adds to the string's own 400.
    EXPECT_FLOAT_EQ(call.width, 400.1f);
    EXPECT_EQ(call.align, Text::ALIGN_CENTER);
    EXPECT_TRUE(call.clip);
    // The clip is centred in the parent and not tied to the text's own x: (400 - 280) / 2 = 60
    // from the parent's left edge.
    EXPECT_FLOAT_EQ(call.clipX, 30 + 60);
    EXPECT_FLOAT_EQ(call.clipWidth, 280);
    EXPECT_FLOAT_EQ(call.clipHeight, 40);
    EXPECT_FLOAT_EQ(call.lineAdvance, 0);
    EXPECT_EQ(call.rendererColor, (Color{200, 100, 50, 255}));
    EXPECT_FLOAT_EQ(call.color.a, 0.5f);
    EXPECT_TRUE(call.useTextColor);
    EXPECT_EQ(call.textColor, (RGBAColor{1, 0, 0, 1}));
}

TEST_F(TextDrawTest, ADisposedVectorFontIsNotDrawn) {
    auto font = std::make_shared<RecordingVectorFont>();
    auto text = MakeText(font);
    text->SetStringandWidth("abc", -1);
    // The font goes away after the layout, so the text still has lines to draw and has to ask the
    // font at drawing time.
    font->ready = false;
    text->Draw();
    EXPECT_TRUE(font->drawn.empty());
}

TEST(TextDisposeTest, DisposeDropsTheFontLinesAndBatchesAndMayRunTwice) {
    auto text = MakeText(MakeHeadlessFont());
    text->SetStringandWidth("abc def", -1);
    // Kept alive past the text's disposal to show that the batch itself has released its image,
    // not only that the list was emptied.
    auto batch = text->multiDrawers.at(0);
    text->Dispose();
    text->Dispose();
    EXPECT_FALSE(text->font);
    EXPECT_TRUE(text->text.empty());
    EXPECT_TRUE(text->formattedStrings.empty());
    EXPECT_TRUE(text->multiDrawers.empty());
    EXPECT_FALSE(batch->image);
}

}  // namespace
}  // namespace corvx
