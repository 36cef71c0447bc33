// The bitmap font: each character of a character list is drawn by the atlas quad of the same index.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "graphics/FontGeneric.h"

namespace corvx {

class Image;
class Texture2D;

class Font : public FontGeneric {
public:
    using FrameworkTypes::Dispose;

    // Character i is drawn by quad i of the charmap's texture.
    std::u32string chars;
    // An image over the font texture; shared with the glyph batches of the texts using the font.
    std::shared_ptr<Image> charmap;
    // Line height: the height of quad 0, design units.
    float height = 0;
    // Copied from the texture: the atlas is authored at 1.5 times the design size.
    bool scaled = false;

    // `characters` is UTF-8. The kerning argument is accepted for the atlas tools' signature and not used.
    // A null texture raises std::logic_error.
    Font* InitWithVariableSizeCharscharMapFileKerning(std::string_view characters,
                                                      std::shared_ptr<Texture2D> texture, float kerning = 0);
    // Stores the three spacings, each divided by 1.5 for a scaled font.
    void SetCharOffsetLineOffsetSpaceWidth(float newCharOffset, float newLineOffset, float newSpaceWidth);

    // A space is spaceWidth, '*' is 0, a listed character its quad's width, anything else 0.
    float GetCharWidth(char32_t c) override;
    float LineHeight() override { return height; }
    std::shared_ptr<Image> GlyphImage() override { return charmap; }
    // The first index of the character in `chars`, when the texture has that quad; -1 otherwise.
    int GlyphQuad(char32_t c) override;

protected:
    void Dispose(bool disposing) override;

private:
    // Character to quad, built once from `chars`.
    std::unordered_map<char32_t, int> quadOfChar_;
};

}  // namespace corvx
