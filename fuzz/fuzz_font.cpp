// libFuzzer target: a font file as FreeType reads it for the game (the face, its metrics, glyph lookup,
// advances and rendered coverage at the sizes the menus use). A file FreeType cannot read is refused
// with the font's message; a face read gives bitmaps whose coverage matches their size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <vector>

#include "render/SdlFontFace.h"

using namespace corvx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        SdlFontFace face(std::vector<unsigned char>(data, data + size), "fuzz.ttf");
        for (const char32_t c : {U'A', U'g', U' ', U'\u00e9', U'\u4e2d', U'\U0001F600'}) {
            const unsigned glyph = face.GlyphIndex(c);
            face.Advance100(glyph);
            for (const int pixels : {12, 48}) {
                SdlFontFace::Bitmap bitmap;
                if (!face.Render(glyph, pixels, bitmap)) continue;
                if (bitmap.width < 0 || bitmap.height < 0 ||
                    bitmap.coverage.size() <
                        static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height))
                    std::abort();
            }
        }
    } catch (const std::exception&) {
    }
    return 0;
}
