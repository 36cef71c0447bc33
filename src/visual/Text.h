// The text element: a string laid out in a font, wrapped to a width, aligned, optionally cut to a
// maximum height with three dots, and scrolled back and forth when a line is wider than its clip.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ValueTypes.h"
#include "graphics/FormattedString.h"
#include "visual/BaseElement.h"

namespace corvx {

class FontGeneric;
class Image;
class ImageMultiDrawer;

class Text : public BaseElement {
public:
    using FrameworkTypes::Dispose;

    static constexpr int ALIGN_LEFT = 1;
    static constexpr int ALIGN_CENTER = 2;

    // 1 left, 2 centred; with the batched fonts any other value right-aligns.
    int align = ALIGN_LEFT;
    std::string text;  // UTF-8
    std::shared_ptr<FontGeneric> font;
    std::vector<FormattedString> formattedStrings;
    // Glyph batches of the bitmap and headless fonts, at most ImageMultiDrawer::MaxQuadsPerDraw quads each.
    std::vector<std::shared_ptr<ImageMultiDrawer>> multiDrawers;
    int glyphCount = 0;          // glyph quads laid out, dots included
    float wrapWidth = 0;         // the box lines are wrapped and aligned in, design units
    float scale = 1;             // applied to measured widths and line heights
    float lineSpacing = 1;       // multiplies the line pitch
    float maxHeight = -1;        // -1: no limit
    bool wrapLongWords = false;  // a word wider than the box is broken inside
    // A wrapped text's last line never holds one word alone: the word before it goes down with it when
    // both fit the box (a word: what lies between two breaks, a space or a silent '*').
    bool keepLastWordCompany = false;
    bool pingPongEnabled = false;
    float pingPongClipWidth = -1;  // 0 or less: derived, see EffectivePingPongClipWidth
    float pingPongMargin = 60;     // on each side inside the parent
    float pingPongSpeed = 80;      // units per second
    float pingPongPause = 2.5f;    // seconds before the first move and at each end
    float pingPongOffset = 0;
    int pingPongDirection = 1;  // 1 forwards, -1 back
    float pingPongPauseTimer = 0;
    bool pingPongStarted = false;  // the first pause is over
    // Colour override for the vector font.
    bool useTextColor = false;
    RGBAColor textColor;

    // A new text in the font showing the string on one line as wide as the string.
    static std::shared_ptr<Text> CreateWithFontandString(std::shared_ptr<FontGeneric> withFont,
                                                         const std::string& string);
    // The same with the font resource of that name (ResourceLookup::GetFont); a name that is no resource
    // gives a text without a font, which lays out nothing.
    static std::shared_ptr<Text> CreateWithFontandString(std::string_view fontName,
                                                         const std::string& string);

    std::shared_ptr<Text> InitWithFont(std::shared_ptr<FontGeneric> withFont);
    // Lays the string out within the width; -1 makes the width the string's own (times scale) plus 0.1.
    void SetStringandWidth(const std::string& string, float width);
    // Breaks the text into formattedStrings at newlines, spaces and '*' to fit wrapWidth / scale.
    void FormatText();
    // Rebuilds the glyph batches of a bitmap or headless font and sets the element's size.
    void UpdateDrawerValues();
    // The gap added between two lines, design units.
    float LineAdvanceOffset();
    float EffectivePingPongClipWidth();
    // How far the widest line reaches past the clip width; 0 when it fits.
    float GetPingPongOverflow();

    void Update(float delta) override;
    void Draw() override;

protected:
    // Drops the string, font, lines and glyph batches, then as BaseElement.
    void Dispose(bool disposing) override;

private:
    float FontLineHeight();
    // Moves the last word of the line before down to a last line that holds one word alone, when the two
    // fit `limit` together; `spans` are the lines' places in `s`.
    void KeepLastWordCompany(const std::u32string& s,
                             const std::vector<std::pair<std::size_t, std::size_t>>& spans, float limit);
    void ReleaseDrawers();
    // Places glyph quad `quad` at (px, py) as the next glyph, opening a new batch every MaxQuadsPerDraw
    // glyphs.
    void PlaceGlyph(const std::shared_ptr<Image>& glyphs, int quad, float px, float py, int expectedGlyphs);
};

}  // namespace corvx
