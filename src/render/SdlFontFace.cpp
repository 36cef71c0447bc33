// FreeType faces: metrics at a reference size, unhinted advances and glyph coverage bitmaps.
#include "render/SdlFontFace.h"

#include <fcntl.h>
#include <ft2build.h>
#include <sys/stat.h>
#include <unistd.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "core/BoundedFile.h"

namespace corvx {

namespace {
FT_Face Face(void* face) {
    return static_cast<FT_Face>(face);
}

// FreeType's reads of a face's file: `count` bytes at `offset`, the number read as the result (fewer at
// the end of a file that shrank). A count of 0 is a seek, which succeeds with 0.
unsigned long ReadAt(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
    if (count == 0) return 0;
    const int descriptor = static_cast<int>(stream->descriptor.value);
    unsigned long done = 0;
    while (done < count) {
        const ssize_t got = pread(descriptor, buffer + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<unsigned long>(got);
    }
    return done;
}
}  // namespace

SdlFontFace::SdlFontFace(std::vector<unsigned char> bytes, const std::string& path)
    : bytes_(std::move(bytes)), path_(path) {
    OpenFace(nullptr);
}

SdlFontFace::SdlFontFace(const std::string& file, const std::string& path, uintmax_t maxBytes) : path_(path) {
    BoundedFile::CheckReadable(file, maxBytes);
    descriptor_ = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor_ < 0)
        throw std::system_error(errno, std::generic_category(), "Cannot open '" + file + "'");
    // The size of what was opened, which the check above may not have seen if the file was replaced.
    struct stat status {};
    if (fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<uintmax_t>(status.st_size) > maxBytes) {
        close(descriptor_);
        throw UnreadableFileError("The font file '" + file + "' changed while it was opened.");
    }
    auto* stream = new FT_StreamRec{};
    stream->descriptor.value = descriptor_;
    stream->size = static_cast<unsigned long>(status.st_size);
    stream->read = ReadAt;
    stream_ = stream;
    try {
        OpenFace(stream);
    } catch (...) {
        delete stream;
        stream_ = nullptr;
        close(descriptor_);
        throw;
    }
}

void SdlFontFace::OpenFace(void* stream) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    const auto fail = [&] {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
        throw std::runtime_error("Could not decode font '" + path_ + "'.");
    };
    // Each face gets its own library so that faces carry no shared mutable state between fonts.
    if (FT_Init_FreeType(&library) != 0) fail();
    if (stream) {
        FT_Open_Args args{};
        args.flags = FT_OPEN_STREAM;
        args.stream = static_cast<FT_Stream>(stream);
        if (args.stream->size == 0 || FT_Open_Face(library, &args, 0, &face) != 0) fail();
    } else if (bytes_.empty() || FT_New_Memory_Face(library, bytes_.data(),
                                                    static_cast<FT_Long>(bytes_.size()), 0, &face) != 0) {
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
    delete static_cast<FT_Stream>(stream_);
    if (descriptor_ >= 0) close(descriptor_);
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

bool SdlFontFace::Emboldened() const {
    return (Face(face_)->style_flags & FT_STYLE_FLAG_BOLD) == 0;
}

bool SdlFontFace::Render(unsigned glyph, int pixelSize, Bitmap& out) {
    SetPixelSize(pixelSize);
    FT_Face face = Face(face_);
    if (FT_Load_Glyph(face, glyph, FT_LOAD_TARGET_LIGHT) != 0) return false;
    // The game's text is bold: a face without a bold cut (the CJK fallback) has its outlines thickened by
    // a 24th of the em, so its strokes weigh what the bold Latin letters beside them weigh. The advance
    // stays, so the text measures as laid out.
    if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && Emboldened()) {
        const FT_Pos strength = FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24;
        FT_Outline_Embolden(&face->glyph->outline, strength);
        FT_Outline_Translate(&face->glyph->outline, -strength / 2, -strength / 2);
    }
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_LIGHT) != 0) return false;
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
