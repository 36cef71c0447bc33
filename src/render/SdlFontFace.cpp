// FreeType faces: metrics at a reference size, unhinted advances and glyph coverage bitmaps.
#include "render/SdlFontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdexcept>

namespace corvx {

namespace {
FT_Face Face(void* face) {
    return static_cast<FT_Face>(face);
}
}  // namespace

SdlFontFace::SdlFontFace(std::vector<unsigned char> bytes, const std::string& path)
    : bytes_(std::move(bytes)), path_(path) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    const auto fail = [&] {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
        throw std::runtime_error("Could not decode font '" + path + "'.");
    };
    // Each face gets its own library so that faces carry no shared mutable state between fonts.
    if (FT_Init_FreeType(&library) != 0) fail();
    if (bytes_.empty() ||
        FT_New_Memory_Face(library, bytes_.data(), static_cast<FT_Long>(bytes_.size()), 0, &face) != 0) {
        fail();
    }
    if (!FT_IS_SCALABLE(face)) fail();
    library_ = library;
    face_ = face;
    SetPixelSize(100);
    ascender100_ = static_cast<float>(face->size->metrics.ascender) / 64.0f;
    descender100_ = static_cast<float>(face->size->metrics.descender) / 64.0f;
}

SdlFontFace::~SdlFontFace() {
    if (face_) FT_Done_Face(Face(face_));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

void SdlFontFace::SetPixelSize(int pixelSize) {
    if (pixelSize == pixelSize_) return;
    FT_Set_Pixel_Sizes(Face(face_), 0, static_cast<FT_UInt>(pixelSize));
    pixelSize_ = pixelSize;
}

unsigned SdlFontFace::GlyphIndex(char32_t c) const {
    return FT_Get_Char_Index(Face(face_), c);
}

float SdlFontFace::Advance100(unsigned glyph) {
    SetPixelSize(100);
    if (FT_Load_Glyph(Face(face_), glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return 0;
    return static_cast<float>(Face(face_)->glyph->linearHoriAdvance) / 65536.0f;
}

bool SdlFontFace::Render(unsigned glyph, int pixelSize, Bitmap& out) {
    SetPixelSize(pixelSize);
    FT_Face face = Face(face_);
    if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return false;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.left = face->glyph->bitmap_left;
    out.top = face->glyph->bitmap_top;
    out.coverage.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        std::copy(row, row + out.width, out.coverage.begin() + static_cast<ptrdiff_t>(y) * out.width);
    }
    return true;
}

}  // namespace corvx
