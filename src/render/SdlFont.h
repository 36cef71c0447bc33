// A vector font: FreeType faces sized so that a line is the configured height, with a fallback chain
// per glyph (a character the configured face lacks comes from the next face that has it) and a glyph
// atlas for drawing.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "content/FontConfiguration.h"
#include "graphics/VectorFont.h"
#include "render/SdlGlyphAtlas.h"

namespace corvx {

class SdlFontFace;

class SdlFont : public VectorFont {
public:
    using FrameworkTypes::Dispose;

    // `faces` starts with the configured face; the rest are fallbacks in order. Must not be empty.
    SdlFont(std::vector<std::shared_ptr<SdlFontFace>> faces, FontConfiguration configuration);

    float FontHeight() override;
    bool CanDraw(char32_t c) override;
    // The advance of the face that draws the character; a '*' (a silent line break) measures nothing.
    float GetCharWidth(char32_t c) override;
    bool IsReady() override { return ready_; }
    void DrawText(const TextDrawCall& call) override;

    const FontConfiguration& Configuration() const { return configuration_; }
    // Design units from a line's top to its baseline.
    float BaselineOffset() const { return baselineOffset_; }

    // Which face draws a character: its index in the chain and its glyph; face −1 when none has it.
    struct GlyphChoice {
        int face = -1;
        unsigned glyph = 0;
    };
    GlyphChoice Choose(char32_t c);
    const std::vector<std::shared_ptr<SdlFontFace>>& Faces() const { return faces_; }
    // Design units per pixel-size unit of a face: the size that makes its line the configured height.
    float FittedSize(int face) const { return fittedSizes_[static_cast<size_t>(face)]; }
    SdlGlyphAtlas& Atlas() { return atlas_; }
    // Forgets the atlas texture (device loss); glyphs are rasterised again on the next draw.
    void DiscardDeviceResources() { atlas_.Drop(); }

protected:
    void Dispose(bool disposing) override;

private:
    std::vector<std::shared_ptr<SdlFontFace>> faces_;
    FontConfiguration configuration_;
    std::vector<float> fittedSizes_;
    std::map<char32_t, GlyphChoice> choices_;
    std::map<char32_t, float> widths_;
    SdlGlyphAtlas atlas_;
    float lineHeight_ = 0;
    float baselineOffset_ = 0;
    bool ready_ = true;
};

// Draws laid-out text through the SDL render backend.
class SdlTextRenderer {
public:
    static void Draw(const TextDrawCall& call, SdlFont& font);
    // Channels tint / 255 × colour, alpha colour alpha / 255 × alphaFactor × 255; clamped, truncated.
    static Color Modulate(Color color, Color tint, float alphaFactor);
};

}  // namespace corvx
