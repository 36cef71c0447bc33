// Vector font metrics: size fitting, glyph choice along the fallback chain and cached widths.
#include "render/SdlFont.h"

#include <stdexcept>

#include "render/SdlFontFace.h"

namespace corvx {

SdlFont::SdlFont(std::vector<std::shared_ptr<SdlFontFace>> faces, FontConfiguration configuration)
    : faces_(std::move(faces)), configuration_(std::move(configuration)) {
    if (faces_.empty() || !faces_.front()) throw std::invalid_argument("A font needs at least one face.");
    for (const auto& face : faces_) {
        const float height100 = face->Ascender100() - face->Descender100();
        fittedSizes_.push_back(height100 > 0 ? configuration_.fontHeight * 100.0f / height100
                                             : configuration_.fontHeight);
    }
    const SdlFontFace& primary = *faces_.front();
    lineHeight_ = (primary.Ascender100() - primary.Descender100()) * fittedSizes_.front() / 100.0f;
    baselineOffset_ = primary.Ascender100() * fittedSizes_.front() / 100.0f;
    charOffset = 0;
    lineOffset = configuration_.lineOffset;
    extraHeight = configuration_.extraHeight;
    // Every shipped face has a space; a quarter of the line height stands in for one that has none.
    spaceWidth = configuration_.fontHeight * 0.25f;
    const GlyphChoice space = Choose(U' ');
    if (space.face >= 0) {
        spaceWidth = faces_[static_cast<size_t>(space.face)]->Advance100(space.glyph) *
                     fittedSizes_[static_cast<size_t>(space.face)] / 100.0f;
    }
}

SdlFont::GlyphChoice SdlFont::Choose(char32_t c) {
    if (auto it = choices_.find(c); it != choices_.end()) return it->second;
    GlyphChoice choice;
    for (size_t i = 0; i < faces_.size(); ++i) {
        if (const unsigned glyph = faces_[i]->GlyphIndex(c); glyph != 0) {
            choice = {static_cast<int>(i), glyph};
            break;
        }
    }
    choices_.emplace(c, choice);
    return choice;
}

float SdlFont::FontHeight() {
    return ready_ ? lineHeight_ : configuration_.fontHeight;
}

bool SdlFont::CanDraw(char32_t c) {
    if (!ready_) return false;
    if (c == U' ') return true;
    return Choose(c).face >= 0;
}

float SdlFont::GetCharWidth(char32_t c) {
    if (!ready_) return 0;
    if (c == U' ' && spaceWidth > 0) return spaceWidth;
    // A '*' is the layout's silent line break (Japanese and Chinese texts carry one wherever a line may
    // break): it is never drawn, so it measures nothing, as in the bitmap font. Measured as the face's
    // asterisk it made every such line wider than drawn, and centred lines sat left of their box.
    if (c == U'*') return 0;
    if (auto it = widths_.find(c); it != widths_.end()) return it->second;
    GlyphChoice choice = Choose(c);
    // A character no face has is measured (and drawn) as the configured face's missing glyph.
    const size_t face = choice.face < 0 ? 0 : static_cast<size_t>(choice.face);
    const float width = faces_[face]->Advance100(choice.glyph) * fittedSizes_[face] / 100.0f;
    widths_.emplace(c, width);
    return width;
}

void SdlFont::DrawText(const TextDrawCall& call) {
    if (ready_) SdlTextRenderer::Draw(call, *this);
}

void SdlFont::Dispose(bool disposing) {
    ready_ = false;
    if (disposing) {
        atlas_.Drop();
        choices_.clear();
        widths_.clear();
    }
}

}  // namespace corvx
