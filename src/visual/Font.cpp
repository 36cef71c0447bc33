// The bitmap font: character list to quad lookup, widths and spacing.
#include "visual/Font.h"

#include <stdexcept>

#include "graphics/Texture2D.h"
#include "visual/Image.h"

namespace corvx {

Font* Font::InitWithVariableSizeCharscharMapFileKerning(std::string_view characters,
                                                        std::shared_ptr<Texture2D> texture, float kerning) {
    (void)kerning;
    if (!texture) throw std::logic_error("Failed to initialize Font: the font texture is null.");
    scaled = texture->scaled;
    charmap = std::make_shared<Image>();
    charmap->InitWithTexture(texture);
    height = texture->HasQuad(0) ? texture->QuadRectAt(0).h : 0;
    chars = DecodeUtf8(characters);
    quadOfChar_.clear();
    for (int i = 0; i < static_cast<int>(chars.size()); ++i) quadOfChar_.try_emplace(chars[i], i);
    charOffset = 0;
    lineOffset = 0;
    return this;
}

void Font::SetCharOffsetLineOffsetSpaceWidth(float newCharOffset, float newLineOffset, float newSpaceWidth) {
    const float divisor = scaled ? 1.5f : 1.0f;
    charOffset = newCharOffset / divisor;
    lineOffset = newLineOffset / divisor;
    spaceWidth = newSpaceWidth / divisor;
}

int Font::GlyphQuad(char32_t c) {
    const auto found = quadOfChar_.find(c);
    if (found == quadOfChar_.end() || !charmap || !charmap->texture) return -1;
    // A character list longer than the atlas has no quad for its tail: such characters are skipped
    // instead of reading past the quads.
    return charmap->texture->HasQuad(found->second) ? found->second : -1;
}

float Font::GetCharWidth(char32_t c) {
    if (c == U' ') return spaceWidth;
    if (c == U'*') return 0;
    const int quad = GlyphQuad(c);
    return quad < 0 ? 0 : charmap->texture->QuadRectAt(quad).w;
}

void Font::Dispose(bool disposing) {
    if (disposing) {
        chars.clear();
        quadOfChar_.clear();
        if (charmap) charmap->Dispose();
        charmap.reset();
    }
    FontGeneric::Dispose(disposing);
}

}  // namespace corvx
