// One FreeType face read from a font file, with the library it lives in; shared by every font that uses
// the file. FreeType reads the file itself, only the parts it needs (tables, the outlines of the glyphs
// drawn): a fallback font of several megabytes that covers other scripts costs little until used.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace corvx {

class SdlFontFace {
public:
    // Raises std::runtime_error "Could not decode font '<path>'." for bytes FreeType cannot read.
    SdlFontFace(std::vector<unsigned char> bytes, const std::string& path);
    // The face of the font file `file` (named `path` in messages), read on demand while the face lives.
    // Raises UnreadableFileError for a file that is not a regular file or is larger than `maxBytes`,
    // std::system_error when it cannot be opened, and the error above for one FreeType cannot read.
    SdlFontFace(const std::string& file, const std::string& path, uintmax_t maxBytes);
    ~SdlFontFace();
    SdlFontFace(const SdlFontFace&) = delete;
    SdlFontFace& operator=(const SdlFontFace&) = delete;

    // The glyph of a character, 0 when the face has none.
    unsigned GlyphIndex(char32_t c) const;
    // At a pixel size of 100: ascender (positive, up) and descender (negative) in pixels.
    float Ascender100() const { return ascender100_; }
    float Descender100() const { return descender100_; }
    // The unhinted advance of a glyph at a pixel size of 100.
    float Advance100(unsigned glyph);
    // Renders a glyph at a pixel size; false when FreeType cannot. The bitmap is 8-bit coverage.
    struct Bitmap {
        int width = 0, height = 0, left = 0, top = 0;  // top: rows above the baseline
        std::vector<unsigned char> coverage;
    };
    bool Render(unsigned glyph, int pixelSize, Bitmap& out);
    // True for a face without a bold cut, whose strokes Render thickens to the weight of the bold faces.
    bool Emboldened() const;
    const std::string& Path() const { return path_; }

private:
    void SetPixelSize(int pixelSize);
    // Opens the face from the bytes or, when `stream` is set, from that stream; raises on failure.
    void OpenFace(void* stream);

    std::vector<unsigned char> bytes_;  // FreeType reads the face from these bytes for its whole life
    int descriptor_ = -1;               // or from this open file, through stream_
    void* stream_ = nullptr;            // FT_StreamRec, alive as long as the face
    std::string path_;
    void* library_ = nullptr;  // FT_Library
    void* face_ = nullptr;     // FT_Face
    int pixelSize_ = 0;
    float ascender100_ = 0;
    float descender100_ = 0;
};

}  // namespace corvx
