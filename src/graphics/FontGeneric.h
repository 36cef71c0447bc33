// The common base of the three font kinds (bitmap Font, VectorFont, HeadlessFont): spacing metrics,
// per-character widths and string measurement, plus the UTF-8 decoding that text layout works in
// and the encoding back.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/FrameworkTypes.h"

namespace corvx {

class Image;

// Code points of UTF-8 text; a malformed sequence becomes one U+FFFD per offending byte run.
std::u32string DecodeUtf8(std::string_view text);
// Appends one code point as UTF-8 (the caller passes only valid code points).
void AppendUtf8(std::string& out, char32_t cp);

// Ownership: fonts are shared (std::shared_ptr) between the resource manager and the texts using them.
class FontGeneric : public FrameworkTypes {
public:
    using FrameworkTypes::Dispose;

    // Design units.
    float charOffset = 0;   // extra space after each character
    float lineOffset = 0;   // extra space between lines
    float spaceWidth = 0;   // width of a space
    float extraHeight = 0;  // added once to a text's height

    // Width of one character without the spacing that follows it.
    virtual float GetCharWidth(char32_t c) = 0;
    // Height of one line before lineOffset.
    virtual float LineHeight() = 0;
    // The space that follows each character while laying text out; the headless font adds none.
    virtual float CharSpacing() const { return charOffset; }
    // The image whose texture holds the glyph quads; null for fonts that draw text themselves.
    virtual std::shared_ptr<Image> GlyphImage() { return nullptr; }
    // The glyph quad drawing the character, or -1 when the font has none.
    virtual int GlyphQuad(char32_t c) {
        (void)c;
        return -1;
    }

    // The character widths plus the spacing between characters (none after the last one).
    float StringWidth(std::u32string_view text);
    float StringWidth(std::string_view utf8) { return StringWidth(DecodeUtf8(utf8)); }
};

}  // namespace corvx
